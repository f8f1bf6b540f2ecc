#include "MainFrame.h"

#include "SettingsFile.h"
#include "definitions/FileLocations.h"
#include "definitions/TavrineDoc.h"
#include "io/Cp932.h"
#include "platform/QtHost.h"
#include "platform/ResourceWidgets.h"
#include "resources/Ids.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

namespace {

inline constexpr Cp932Literal kSettingsError{"初期化ファイルエラー"};

CMainFrame* g_currentFrame = nullptr;

struct ModeGeometry {
    int width, height;
};
// Outer window sizes of full, month and week mode.
constexpr ModeGeometry kModeSizes[] = {{310, 330}, {185, 280}, {185, 210}};

}  // namespace

CMainFrame* CurrentFrame()
{
    return g_currentFrame;
}

CMainFrame::CMainFrame()
{
    m_szIniPath = CurrentFileLocations().settingsPath;
    if (!LoadSettings())
        Host().Fatal(kSettingsError.c_str());

    // A caption, a system menu and a minimise box; no resizing, no maximising.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Tavrine"));
    move(m_nLeft, m_nTop);

    m_wndFullBar = BuildToolbar(ids::kToolbarFull, this);
    m_wndModeBar = BuildToolbar(ids::kToolbarModes, this);
    m_wndMonthBar = BuildToolbar(ids::kToolbarMonths, this);
    addToolBar(Qt::TopToolBarArea, m_wndFullBar);
    addToolBar(Qt::TopToolBarArea, m_wndModeBar);
    addToolBar(Qt::BottomToolBarArea, m_wndMonthBar);
    m_menuFull = BuildMenus(ids::kMainResource, this);
    m_menuCompact = BuildMenus(ids::kMenuCompact, this);
    SetMenu(m_menuFull);
    new AcceleratorFilter(this);
    g_currentFrame = this;
}

CMainFrame::~CMainFrame()
{
    if (g_currentFrame == this)
        g_currentFrame = nullptr;
    if (!SaveSettings())
        Host().Fatal(kSettingsError.c_str());
}

bool CMainFrame::LoadSettings()
{
    FrameSettings settings;
    const bool ok = ReadSettingsFile(m_szIniPath, settings);
    m_nLeft = settings.left;
    m_nTop = settings.top;
    m_nDisplayMode = settings.mode;
    return ok;
}

bool CMainFrame::SaveSettings()
{
    return WriteSettingsFile(m_szIniPath, {m_nLeft, m_nTop, m_nDisplayMode});
}

void CMainFrame::RecordPosition()
{
    const QPoint topLeft = frameGeometry().topLeft();
    m_nLeft = topLeft.x();
    m_nTop = topLeft.y();
}

void CMainFrame::ShowBars(bool full)
{
    m_wndFullBar->setVisible(full);
    m_wndModeBar->setVisible(!full);
    m_wndMonthBar->setVisible(full);
}

void CMainFrame::SetMenu(const std::vector<QMenu*>& menus)
{
    menuBar()->clear();
    for (QMenu* menu : menus)
        menuBar()->addMenu(menu);
}

void CMainFrame::MoveWindow(int left, int top, int width, int height)
{
    m_outerSize = QSize(width, height);
    const QSize decorations = frameGeometry().size() - geometry().size();
    setFixedSize(QSize(width, height) - decorations);
    move(left, top);
}

void CMainFrame::FitOuterSize()
{
    if (!m_outerSize.isValid() || frameGeometry().size() == m_outerSize)
        return;
    setFixedSize(m_outerSize - (frameGeometry().size() - geometry().size()));
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    QTimer::singleShot(0, this, &CMainFrame::FitOuterSize);
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The window manager tells the size of its decorations once it has framed the window,
    // after the first map; the window then moves into its frame.
    FitOuterSize();
}

int CMainFrame::ApplyDisplayMode()
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    if (m_nLeft < 0 || m_nLeft >= screen.width() || m_nTop < 0 || m_nTop >= screen.height())
        m_nLeft = m_nTop = 0;
    if (m_nDisplayMode >= ModeFull && m_nDisplayMode <= ModeWeek) {
        const bool full = m_nDisplayMode == ModeFull;
        ShowBars(full);
        SetMenu(full ? m_menuFull : m_menuCompact);
        const ModeGeometry& size = kModeSizes[m_nDisplayMode];
        MoveWindow(m_nLeft, m_nTop, size.width, size.height);
    }
    Commands().UpdateAll();
    return m_nDisplayMode;
}

int CMainFrame::SetDisplayMode(int mode)
{
    RecordPosition();
    const int from = m_nDisplayMode;
    const bool known = from >= ModeFull && from <= ModeWeek && mode >= ModeFull && mode <= ModeWeek;
    if (known && mode != from) {
        const ModeGeometry& oldSize = kModeSizes[from];
        const ModeGeometry& newSize = kModeSizes[mode];
        // Keep the bottom-right corner where it was.
        m_nLeft += oldSize.width - newSize.width;
        m_nTop += oldSize.height - newSize.height;
        if ((from == ModeFull) != (mode == ModeFull)) {
            ShowBars(mode == ModeFull);
            SetMenu(mode == ModeFull ? m_menuFull : m_menuCompact);
        }
        MoveWindow(m_nLeft, m_nTop, newSize.width, newSize.height);
    }
    m_nDisplayMode = mode;
    Commands().UpdateAll();
    return m_nDisplayMode;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    RecordPosition();
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnQueryEndSession()
{
    RecordPosition();
    SaveSettings();
    if (CTavrineDoc* doc = CurrentDocument())
        doc->SaveNow();
}

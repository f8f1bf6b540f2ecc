#include "MainFrame.h"

#include "SettingsFile.h"
#include "definitions/FileLocations.h"
#include "platform/LayoutFonts.h"
#include "platform/QtHost.h"
#include "platform/ResourceWidgets.h"
#include "resources/Ids.h"
#include "viewmodel/DisplayCursor.h"
#include "viewmodel/ViewLayout.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

namespace {

inline constexpr std::string_view kSettingsError{"初期化ファイルエラー"};

}  // namespace

CMainFrame::CMainFrame()
{
    m_szIniPath = CurrentFileLocations().settingsPath;
    if (!LoadSettings())
        Host().Fatal(kSettingsError.data());

    // A caption, a system menu and a minimise box; no maximising. The user may resize the window
    // down to the mode's own size: the view fits the room.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Tavrine"));
    setCentralWidget(new QWidget(this));  // the view's parent
    if (WindowPositionsKnown())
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
    menuBar()->setAccessibleName(QStringLiteral("メニューバー"));
    new AcceleratorFilter(this);
    OnToggle(
        ids::kShowKoyomi, [this] { SetKoyomi(!m_bKoyomi); }, [this] { return m_bKoyomi; });
    OnToggle(
        ids::kNotify, [this] { SetNotify(!m_bNotify); }, [this] { return m_bNotify; });
}

CMainFrame::~CMainFrame()
{
    if (!SaveSettings())
        Host().Fatal(kSettingsError.data());
}

bool CMainFrame::LoadSettings()
{
    FrameSettings settings;
    const bool ok = ReadSettingsFile(m_szIniPath, settings);
    m_nLeft = settings.left;
    m_nTop = settings.top;
    m_nDisplayMode = settings.mode;
    m_nWidth = settings.width;
    m_nHeight = settings.height;
    m_bKoyomi = settings.koyomi;
    m_bNotify = settings.notify;
    m_calendars = settings.calendars;
    return ok;
}

bool CMainFrame::SaveSettings()
{
    return WriteSettingsFile(m_szIniPath,
                             {m_nLeft, m_nTop, m_nDisplayMode, m_bKoyomi, m_bNotify, m_nWidth, m_nHeight, m_calendars});
}

void CMainFrame::SetKoyomi(bool shown)
{
    m_bKoyomi = shown;
    emit KoyomiChanged(shown);
    Commands().UpdateAll();
}

void CMainFrame::SetNotify(bool on)
{
    m_bNotify = on;
    emit NotifyChanged(on);
    Commands().UpdateAll();
}

void CMainFrame::RecordPosition()
{
    RecordSize();
    // Where the window system keeps positions to itself, the last one known stays.
    if (!WindowPositionsKnown())
        return;
    const QPoint topLeft = frameGeometry().topLeft();
    m_nLeft = topLeft.x();
    m_nTop = topLeft.y();
}

QSize CMainFrame::ModeArea(int mode)
{
    return ToQSize(LayOutView(LayoutMetricsInUse(), mode).area);
}

void CMainFrame::RecordSize()
{
    if (m_nDisplayMode < ModeFull || m_nDisplayMode > ModeWeek)
        return;
    const QSize room = centralWidget()->size();
    const bool own = room == ModeArea(m_nDisplayMode);
    m_nWidth = own ? 0 : room.width();
    m_nHeight = own ? 0 : room.height();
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

void CMainFrame::FitContent(int mode)
{
    // The client area is the menu bar, the mode's toolbars and the mode's part of the view,
    // whatever frame the window manager draws around it; the outer size follows.
    const QSize area = ModeArea(mode);
    centralWidget()->setMinimumSize(area);
    layout()->invalidate();
    const QSize least(area.width(), minimumSizeHint().height());
    setMinimumSize(least);
    resize(least);
}

void CMainFrame::ApplyDisplayMode()
{
    if (WindowPositionsKnown()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect desktop = screen ? screen->geometry() : QRect();
        if (m_nLeft < 0 || m_nLeft >= desktop.width() || m_nTop < 0 || m_nTop >= desktop.height())
            m_nLeft = m_nTop = 0;
    }
    if (m_nDisplayMode >= ModeFull && m_nDisplayMode <= ModeWeek) {
        const bool full = m_nDisplayMode == ModeFull;
        ShowBars(full);
        SetMenu(full ? m_menuFull : m_menuCompact);
        FitContent(m_nDisplayMode);
        if (m_nWidth > 0 && m_nHeight > 0) {
            // The room the user gave the view last time; the frame's bars around it as they are now.
            const QSize area = ModeArea(m_nDisplayMode);
            resize(size() + QSize(m_nWidth, m_nHeight) - area);
        }
        if (WindowPositionsKnown())
            move(m_nLeft, m_nTop);
    }
    Commands().UpdateAll();
}

int CMainFrame::SetDisplayMode(int mode)
{
    RecordPosition();
    const int from = m_nDisplayMode;
    const bool known = from >= ModeFull && from <= ModeWeek && mode >= ModeFull && mode <= ModeWeek;
    if (known && mode != from) {
        const QSize before = size();
        if ((from == ModeFull) != (mode == ModeFull)) {
            ShowBars(mode == ModeFull);
            SetMenu(mode == ModeFull ? m_menuFull : m_menuCompact);
        }
        FitContent(mode);
        m_nWidth = m_nHeight = 0;  // the new mode at its own size
        // Keep the bottom-right corner where it was: the frame around the client stays the same.
        if (WindowPositionsKnown()) {
            const QSize grown = size() - before;
            m_nLeft -= grown.width();
            m_nTop -= grown.height();
            move(m_nLeft, m_nTop);
        }
    }
    m_nDisplayMode = mode;
    emit DisplayModeChanged(mode);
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
}

#include "TavrineApp.h"

#include "AboutDlg.h"
#include "CalendarFolders.h"
#include "CalendarsDlg.h"
#include "DayNotifier.h"
#include "MainFrame.h"
#include "ReminderNotifier.h"
#include "definitions/FileLocations.h"
#include "definitions/TavrineDoc.h"
#include "folders/FolderReminders.h"
#include "folders/FolderSource.h"
#include "folders/Import.h"
#include "io/EngineHost.h"
#include "io/RegularFile.h"
#include "platform/QtHost.h"
#include "platform/SessionEnd.h"
#include "resources/Ids.h"

#include "view/TavrineView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

namespace {

inline constexpr std::string_view kClockOutOfRange{"時計の日付が範囲外です（1600年から2999年まで）。"};

}  // namespace

CTavrineApp::CTavrineApp()
{
    OnCommand(ids::kAppAbout, [this] { OnAppAbout(); });
    OnCommand(ids::kAppExit, [this] { OnAppExit(); });
    OnCommand(ids::kCalendars, [this] { OnCalendars(); });
    OnCommand(ids::kImportIcs, [this] { OnImportIcs(); });
}

CTavrineApp::~CTavrineApp()
{
    Shutdown();
}

CTavrineView* MakeView(CTavrineDoc& doc, CMainFrame& frame)
{
    // The view keeps its whole layout (LayOutView's form); the frame's content area shows the
    // mode's part of it.
    auto* view = new CTavrineView(doc, frame.centralWidget());
    QObject::connect(view, &CTavrineView::DisplayModeRequested, &frame, &CMainFrame::SetDisplayMode);
    QObject::connect(&frame, &CMainFrame::DisplayModeChanged, view, &CTavrineView::OnDisplayModeChanged);
    QObject::connect(&frame, &CMainFrame::KoyomiChanged, view, &CTavrineView::SetKoyomi);
    QObject::connect(view, &CTavrineView::KoyomiRefused, &frame, [&frame] { frame.SetKoyomi(false); });
    view->SetKoyomi(frame.m_bKoyomi);
    frame.ApplyDisplayMode();
    view->OnDisplayModeChanged(frame.m_nDisplayMode);
    return view;
}

void RequireCalendarClock()
{
    LocalDate today;
    if (!CalendarToday(today))
        FatalMessage(kClockOutOfRange.data());
}

bool CTavrineApp::InitInstance()
{
    // Caught before the first file is written: a session that ends while the window is still
    // being made ends it as it would later, once the event loop runs.
    m_sessionEnd = std::make_unique<SessionEndWatcher>();
    m_document = std::make_unique<CTavrineDoc>(ScheduleWriteBack::OnClose, SelectedDayFile::WhenShown);
    if (!m_document->HasToday())
        FatalMessage(kClockOutOfRange.data());  // the clock left the years since the start
    m_frame = std::make_unique<CMainFrame>();
    // The user's other calendars, read again when their files change: the window shows the
    // change, and says what there is to say once no dialog is open.
    m_calendars = std::make_unique<CalendarFolders>(*m_document, [this] {
        m_view->RefreshView();
        if (!QApplication::activeModalWidget())
            m_view->TellNotices();
        if (m_reminders)
            m_reminders->Check();
    });
    m_view = MakeView(*m_document, *m_frame);
    Commands().SetTargets({m_view, m_frame.get(), this});
    m_view->OnInitialUpdate();

    // The day's notice and the reminders; their 「開く」 shows the day in front (while a dialog is
    // open, only the window).
    const auto open = [this](const DateTriple& day) {
        if (!QApplication::activeModalWidget())
            m_view->ShowDay(day);
        BringToFront();
    };
    m_notifier = std::make_unique<DayNotifier>(*m_document, open);
    m_notifier->SetQuiet(m_quiet);
    m_notifier->SetEnabled(m_frame->m_bNotify);
    QObject::connect(m_frame.get(), &CMainFrame::NotifyChanged, m_notifier.get(), &DayNotifier::SetEnabled);
    QObject::connect(m_view, &CTavrineView::DayBegan, m_notifier.get(), &DayNotifier::NotifyToday);
    m_reminders =
        std::make_unique<ReminderNotifier>([this](std::int64_t from, std::int64_t to) { return Reminders(from, to); },
                                           CurrentFileLocations().userFolder + ReminderNotifier::kRecordName,
                                           [this] { return m_notifier->Service(); }, open);
    m_reminders->SetQuiet(m_quiet);
    m_reminders->SetEnabled(m_frame->m_bNotify);
    QObject::connect(m_frame.get(), &CMainFrame::NotifyChanged, m_reminders.get(), &ReminderNotifier::SetEnabled);

    QObject::connect(m_sessionEnd.get(), &SessionEndWatcher::sessionEnding, m_frame.get(), [this](bool terminate) {
        // No one is there to answer: a write that fails ends the program on stderr.
        SetUnattended(true);
        m_frame->OnQueryEndSession();
        m_document->Schedules().SaveNow();
        if (terminate)
            QApplication::quit();
        else
            SetUnattended(false);
    });

    m_frame->showNormal();
    // What the files' reading could not keep, told over the window once it is up; before it,
    // once, that the per-user install's files were copied into the user's folder.
    QTimer::singleShot(0, m_frame.get(), [this] {
        // The calendar folders once the window is up: a large one does not hold back its start.
        if (!m_frame->m_calendars.empty()) {
            m_calendars->Set(m_frame->m_calendars);
            m_view->RefreshView();
        }
        m_notifier->NotifyToday();
        m_reminders->Check();
        const FileLocations files = CurrentFileLocations();
        if (!files.copiedFrom.empty())
            ShowMessage(CopiedFilesMessage(files).c_str());
        m_view->TellNotices();
    });
    return true;
}

int CTavrineApp::Run()
{
    const int code = QApplication::exec();
    Shutdown();
    return code;
}

void CTavrineApp::Shutdown()
{
    Commands().SetTargets({});
    m_reminders.reset();
    m_notifier.reset();
    m_calendars.reset();
    m_sessionEnd.reset();
    m_document.reset();  // writes the schedule file
    m_frame.reset();     // writes the settings file
}

std::vector<Reminder> CTavrineApp::Reminders(std::int64_t from, std::int64_t to) const
{
    std::vector<Reminder> out;
    for (const std::unique_ptr<AppointmentSource>& calendar : m_document->Calendars()) {
        if (const auto* folder = dynamic_cast<const CalendarFolderSource*>(calendar.get()))
            AddFolderReminders(*folder, from, to, out);
    }
    return out;
}

void CTavrineApp::BringToFront()
{
    if (!m_frame)
        return;
    m_frame->setWindowState(m_frame->windowState() & ~Qt::WindowMinimized);
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
}

void CTavrineApp::OnCalendars()
{
    if (!m_frame || !m_calendars)
        return;
    CCalendarsDlg dialog(m_frame->m_calendars, m_frame.get());
    if (dialog.exec() != QDialog::Accepted || dialog.Folders() == m_frame->m_calendars)
        return;
    m_frame->m_calendars = dialog.Folders();
    m_frame->SaveSettings();
    m_calendars->Set(m_frame->m_calendars);
    m_view->RefreshView();
    m_view->TellNotices();
    m_reminders->Check();
}

void CTavrineApp::OnImportIcs()
{
    if (!m_frame || !m_document)
        return;
    const QString file = QFileDialog::getOpenFileName(m_frame.get(), QStringLiteral("iCalendarファイルを読み込む"),
                                                      QDir::homePath(), QStringLiteral("iCalendar (*.ics)"));
    if (file.isEmpty())
        return;
    std::string text;
    if (!ReadRegularFile(file.toStdString(), text)) {
        ShowMessage(QStringLiteral("%1 を読めません。").arg(file));
        return;
    }
    ShowMessage(QString::fromStdString(ImportAppointments(*m_document, text)));
    m_view->RefreshView();
    m_view->TellNotices();
}

void CTavrineApp::OnAppAbout()
{
    CAboutDlg about;
    about.exec();
}

void CTavrineApp::OnAppExit()
{
    if (m_frame)
        m_frame->close();
}

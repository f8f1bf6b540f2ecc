#pragma once
// The application: makes the document, the main frame and the view in this order, shows the
// frame, runs the event loop and takes everything down in the order that saves first what
// matters most.

#include "platform/CommandRouter.h"

#include <cstdint>
#include <memory>
#include <vector>

class CalendarFolders;
class CMainFrame;
class DayNotifier;
class ReminderNotifier;
struct Reminder;
class CTavrineDoc;
class CTavrineView;
class SessionEndWatcher;

// Makes the view of the document inside the frame and wires the two: the view's mode requests
// go to the frame, the modes the frame takes (first its saved one) and its 暦注 toggle to the
// view. The caller
// sets the command targets, then calls the view's OnInitialUpdate.
CTavrineView* MakeView(CTavrineDoc& doc, CMainFrame& frame);

// Ends the program with a message and exit code 3 when the clock's date lies outside the
// calendar's years (1600..2999), before anything is written.
void RequireCalendarClock();

class CTavrineApp : public CommandTarget {
public:
    CTavrineApp();
    ~CTavrineApp() override;
    CTavrineApp(const CTavrineApp&) = delete;
    CTavrineApp& operator=(const CTavrineApp&) = delete;

    bool InitInstance();
    // Runs the event loop; returns the exit code.
    int Run();
    // Ends the program: the schedule file is written first, then the settings file.
    void Shutdown();
    // Shows the main window in front of the others (a second start on the same folder).
    void BringToFront();

    std::unique_ptr<CTavrineDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    CTavrineView* m_view = nullptr;  // owned by the frame
    bool m_quiet = false;            // a session that wants no notifications (--quiet)

private:
    // The reminders of the calendar folders' events whose trigger lies from..to.
    std::vector<Reminder> Reminders(std::int64_t from, std::int64_t to) const;
    void OnAppAbout();
    void OnAppExit();
    void OnCalendars();
    void OnImportIcs();

    std::unique_ptr<SessionEndWatcher> m_sessionEnd;
    std::unique_ptr<DayNotifier> m_notifier;
    std::unique_ptr<CalendarFolders> m_calendars;  // the document's calendar folders and their watcher
    std::unique_ptr<ReminderNotifier> m_reminders;
};

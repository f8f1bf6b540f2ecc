#pragma once
// The day's notice on the desktop: at start and at each change of day, while the 通知 toggle
// is on and the session is not quiet. Without a session bus or a notification service it says
// so once on stderr and the window works as ever.

#include "calendar/CivilDate.h"

#include <QObject>

#include <functional>
#include <memory>

class CTavrineDoc;
class DesktopNotifications;

class DayNotifier : public QObject {
    Q_OBJECT
public:
    // `open` shows a day in front of the others (the notification's 「開く」).
    DayNotifier(CTavrineDoc& doc, std::function<void(const DateTriple&)> open, QObject* parent = nullptr);
    ~DayNotifier() override;

    // Quiet: nothing is notified, whatever the toggle says, and the bus is never asked.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    // The 通知 toggle.
    void SetEnabled(bool on) { m_enabled = on; }
    // Today's notice, unless there is nothing to tell (start and day change); the first call
    // asks the session bus for the service.
    void NotifyToday();
    // The service, asked for at the first call (which says on stderr when there is none);
    // nullptr when there is none. The reminders share it.
    DesktopNotifications* Service();

private:
    CTavrineDoc& m_doc;
    std::function<void(const DateTriple&)> m_open;
    bool m_quiet = false;
    bool m_enabled = true;
    bool m_asked = false;
    std::unique_ptr<DesktopNotifications> m_service;
};

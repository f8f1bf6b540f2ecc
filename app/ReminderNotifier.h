#pragma once
// The reminders of timed events on the desktop: each told once at its trigger, or late after a
// sleep, a closed window or a jump of the clock while its event lasts; 「開く」 shows the
// event's day, 「5分後」 and 「1時間後」 tell it again that much later. What was told and put
// off is kept beside the settings file. Under the same 通知 toggle and quiet mode as the day's
// notice.

#include "definitions/Reminder.h"
#include "viewmodel/ToldReminders.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DesktopNotifications;
struct DueReminder;

class ReminderNotifier : public QObject {
    Q_OBJECT
public:
    // The reminders whose trigger lies from..to (seconds since the epoch).
    using Feed = std::function<std::vector<Reminder>(std::int64_t from, std::int64_t to)>;
    // The service, or nullptr when there is none.
    using Service = std::function<DesktopNotifications*()>;

    // `record`: the file of what was told; `open` shows a day in front of the others.
    ReminderNotifier(Feed feed, std::string record, Service service, std::function<void(const DateTriple&)> open,
                     QObject* parent = nullptr);
    ~ReminderNotifier() override;
    // The record's file name in the user's folder, beside the settings file.
    static constexpr const char* kRecordName = "Tavrine.Reminders";

    // Quiet: nothing is notified, and no bus is asked.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    // The 通知 toggle; turned on, it looks at once.
    void SetEnabled(bool on);
    // Tells what is due and looks again at the next trigger, and at least every 15 seconds by
    // the wall clock; also when the machine wakes up. Call it when the reminders may have
    // changed (a calendar read again).
    void Check();

private slots:
    void OnPrepareForSleep(bool sleeping);

private:
    // Looks again when the machine wakes up (logind on the system bus), from the first look on.
    void WatchSleep();
    void Tell(DesktopNotifications& service, const DueReminder& due);
    void Snooze(const Reminder& reminder, std::int64_t seconds);
    void Save();

    Feed m_feed;
    std::string m_path;
    Service m_service;
    std::function<void(const DateTriple&)> m_open;
    bool m_quiet = false;
    bool m_enabled = true;
    bool m_watchingSleep = false;
    ToldReminders m_told;
    std::string m_saved;  // the record's text as the file holds it
    QTimer m_timer;
};

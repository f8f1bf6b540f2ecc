#pragma once
// What the reminders told and what the user put off (「5分後」, 「1時間後」), kept in a small
// file of its own beside the settings file, so that nothing is told twice across restarts.
// Bounded: an entry goes once its event can no longer be told, and past a cap the oldest go.

#include "definitions/Reminder.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A reminder's identity: its occurrence and its trigger.
std::string ReminderId(const Reminder& reminder);

// A reminder to be told again at `due`.
struct SnoozedReminder {
    Reminder reminder;
    std::int64_t due = 0;
};

class ToldReminders {
public:
    static constexpr std::size_t kMostTold = 1000;
    static constexpr std::size_t kMostSnoozed = 100;

    bool IsTold(const Reminder& reminder) const;
    void MarkTold(const Reminder& reminder);
    // Told again at due; one snooze for each reminder, the last one asked.
    void Snooze(const Reminder& reminder, std::int64_t due);
    // Forgets a snooze once it was told.
    void Unsnooze(const Reminder& reminder);
    const std::vector<SnoozedReminder>& Snoozed() const { return m_snoozed; }
    std::size_t ToldCount() const { return m_told.size(); }

    // Forgets what can no longer be told at `now`: reminders whose event has ended.
    void Prune(std::int64_t now);

    // The file's text, and back; lines that cannot be read are left out.
    std::string Text() const;
    static ToldReminders FromText(std::string_view text);

private:
    void Cap();

    std::map<std::string, std::int64_t> m_told;  // identity -> until when it can be told
    std::vector<SnoozedReminder> m_snoozed;      // in the order asked
};

// The record in the file at path; empty when there is none or it cannot be read.
ToldReminders ReadToldReminders(const std::string& path);
// Writes it atomically; false when the file could not be written.
bool WriteToldReminders(const std::string& path, const ToldReminders& told);

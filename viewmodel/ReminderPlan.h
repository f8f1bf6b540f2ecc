#pragma once
// Which reminders to tell now and when to look again. A reminder is told once: on time within
// a minute and a half of its trigger, late after that (the machine slept, the window was
// closed, the clock jumped) as long as its event has not ended, never after.

#include "definitions/Reminder.h"

#include <cstdint>
#include <string>
#include <vector>

class ToldReminders;

// Later than this after its trigger, a reminder is told as late.
inline constexpr std::int64_t kOnTimeSeconds = 90;
// The wall clock is read again at least this often: a jump of the clock or a sleep is caught.
inline constexpr std::int64_t kLookAgainSeconds = 15;

struct DueReminder {
    Reminder reminder;
    bool late = false;
    bool snoozed = false;  // put off by the user and due again
};

struct ReminderPlan {
    std::vector<DueReminder> due;  // by trigger, each reminder once
    std::int64_t next = 0;         // the next trigger or snooze after now; 0: none
};

// What to tell at `now` of `reminders` (those of a span of time around now, in any order) and
// of the snoozes, given what was told.
ReminderPlan PlanReminders(const std::vector<Reminder>& reminders, const ToldReminders& told, std::int64_t now);

// When to look again: at the next trigger, and never later than kLookAgainSeconds.
std::int64_t NextLook(const ReminderPlan& plan, std::int64_t now);

// The notification's title and text: "12/18 10:00 歯医者" (the date alone for whole days),
// marked 「（遅れて通知）」 when late; the text when it says more than the title. UTF-8.
struct ReminderText {
    std::string summary;
    std::string body;
};
ReminderText TextOf(const DueReminder& due);

// The local day of an event's start, for 「開く」.
DateTriple LocalDayOf(std::int64_t seconds);

#pragma once
// The reminders of a calendar folder's events: each occurrence's alarms (Alarms.h), for the
// occurrences around a span of time.

#include "definitions/Reminder.h"

#include <cstdint>
#include <vector>

class CalendarFolderSource;

// An alarm is looked for at most this long before its event's start.
inline constexpr std::int64_t kLongestAlarmLead = 28 * 86400;

// The reminders of the folder's events whose trigger lies from..to (seconds since the epoch),
// after `out`'s; each occurrence once, however many days it covers.
void AddFolderReminders(const CalendarFolderSource& folder, std::int64_t from, std::int64_t to,
                        std::vector<Reminder>& out);

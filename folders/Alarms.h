#pragma once
// The reminders of one occurrence of a VEVENT: each VALARM's trigger (relative to the start or
// the end, or absolute), repeated as REPEAT and DURATION say. DISPLAY and AUDIO alarms count;
// EMAIL and the others are left to the programs that send them.

#include "definitions/Reminder.h"

#include <cstdint>
#include <vector>

struct icalcomponent_impl;
using icalcomponent = icalcomponent_impl;

// The reminders of the occurrence `key` of `event` from start to end (seconds since the epoch),
// in the order of its alarms.
std::vector<Reminder> RemindersOf(const icalcomponent* event, const EventKey& key, std::int64_t start,
                                  std::int64_t end);

// The event's DTSTART in seconds since the epoch: a time in its zone (TZID, UTC), floating
// times and dates in local time; -1 without one (which is also a second of 1969).
std::int64_t StartOfEvent(const icalcomponent* event);
// From its DTSTART to its DTEND (or by its DURATION); 0 without either.
std::int64_t LengthOfEvent(const icalcomponent* event);

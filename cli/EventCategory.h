#pragma once
// What the dump and the iCalendar export call an event: its kind word and its category (UTF-8).

#include "definitions/Event.h"
#include "definitions/HolidayNames.h"

struct EventCategory {
    const char* kind;      // "holiday", "substitute", "between", "almanac", "user", "schedule", "selected"
    const char* category;  // the iCalendar CATEGORIES
};

// An extra holiday is told apart by the name the holiday rules give it.
inline EventCategory CategoryOf(const Event& event)
{
    static constexpr EventCategory kByKind[] = {
        {"almanac", "暦日"}, {"holiday", "祝日"},  {"substitute", "振替休日"},
        {"user", "記念日"},  {"schedule", "予定"}, {"selected", "暦注"},
    };
    if (event.kind == KindExtraHoliday && IsInBetweenHoliday(event.name))
        return {"between", "国民の休日"};
    return kByKind[event.kind];
}

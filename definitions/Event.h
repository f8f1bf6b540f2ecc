#pragma once
// One thing that lies on a day, as the day query finds it: a holiday, an almanac day, a
// selected day, a user day or an appointment, with the texts its table holds.

#include "calendar/CivilDate.h"

// The kinds, in the order of the window's colours.
enum EventKind : int {
    KindAlmanacDay = 0,    // m_almanacDays
    KindHoliday = 1,       // m_holidays
    KindExtraHoliday = 2,  // m_extraHolidays: substitute or in-between holiday
    KindUserDay = 3,       // m_userDays
    KindSchedule = 4,      // m_schedules
    KindSelectedDay = 5,   // m_selectedDays: the first rule of its name that falls on the day
};

// A set of kinds, a bit for each (1u << kind).
using EventKinds = unsigned;
inline constexpr EventKinds kAllEventKinds = 0x3F;
constexpr EventKinds KindBit(EventKind kind)
{
    return 1u << kind;
}

struct Event {
    DateTriple date;
    EventKind kind = KindAlmanacDay;
    int index = -1;         // place in the table of its kind: an appointment's identity
    const char* name = "";  // CP932, the table's: an appointment's title
    const char* note = "";  // CP932, the table's: an appointment's body
    int noticeWeeks = 0;    // user days 0..4, appointments 1..4, others 0
};

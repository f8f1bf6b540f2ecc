#pragma once
// One thing that lies on a day, as the day query finds it: a holiday, an almanac day, a
// selected day, a user day or an appointment, with its own copy of the texts its table holds.

#include "calendar/CivilDate.h"

#include <optional>
#include <string>

// The kinds, in the order of the window's colours.
enum EventKind : int {
    KindAlmanacDay = 0,    // m_almanacDays
    KindHoliday = 1,       // m_holidays
    KindExtraHoliday = 2,  // m_extraHolidays: substitute or in-between holiday
    KindUserDay = 3,       // m_userDays
    KindSchedule = 4,      // an appointment of a source (AppointmentSource.h)
    KindSelectedDay = 5,   // m_selectedDays: the first rule of its name that falls on the day
    KindCount = 6,         // the number of kinds
};

// A set of kinds, a bit for each (1u << kind).
using EventKinds = unsigned;
inline constexpr EventKinds kAllEventKinds = (1u << KindCount) - 1;
constexpr EventKinds KindBit(EventKind kind)
{
    return 1u << kind;
}

// An appointment's identity: the source that holds it (AppointmentSource::Id), its UID there,
// and which occurrence of a repeating one (empty: the appointment itself).
struct EventKey {
    std::string source{};
    std::string uid{};
    std::string recurrenceId{};

    bool Empty() const { return uid.empty(); }
    friend bool operator==(const EventKey&, const EventKey&) = default;
};

// A span of the day, in minutes from midnight.
struct TimeSpan {
    int startMinute = 0;
    int endMinute = 0;
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

struct Event {
    DateTriple date{};
    EventKind kind = KindAlmanacDay;
    int index = -1;                  // place in its table or source, for the order of lists; not identity
    std::string name{};              // UTF-8: an appointment's title
    std::string note{};              // UTF-8: an appointment's body
    int noticeWeeks = 0;             // user days 0..4, appointments 1..4, others 0
    EventKey key{};                  // an appointment's; empty for the others
    std::optional<TimeSpan> time{};  // none: the whole day
    std::string calendar{};          // the calendar it comes from; empty: the program's own files
    std::string location{};          // where it takes place, when its calendar says
    bool editable = false;           // whether its source takes edits of it
};

#pragma once
// What the calendar says about one day, as a value: the day query (DayQuery.h) answers it for
// a displayed date. The rules are matched as evaluated for the displayed date's year (holiday
// and almanac rules) and for the displayed date itself (user rules), by the day's month and
// day or its old date.

#include "Event.h"

#include "calendar/YearTables.h"

#include <vector>

struct DayFacts {
    DateTriple date;
    int weekday = 0;           // 0 Sunday .. 6 Saturday
    OldDate oldDate;           // by the computed year's tables
    int rokuyo = -1;           // RokuyoOf(oldDate)
    double moonAge = 0;        // at local noon
    int moonPhase = -1;        // 0, 90, 180 or 270 when reached during the day, else -1
    int era = -1;              // index in the era table, -1 when it is empty
    const char* eraName = "";  // the era table's name, "" when it is empty
    int eraYear = 0;           // year of the era, counted from 1
    int kanshi = 0;            // KanshiOf(date): 0 甲子 .. 59 癸亥
    int solarMonth = -1;       // SolarMonthOf(date): the branch of the solar month
    // The holiday or else the extra holiday, then the almanac days, the selected days (each
    // name once), the user days and the appointments, each kind in table order.
    std::vector<Event> events;

    // The day's holiday or extra holiday, or nullptr.
    const Event* Holiday() const
    {
        return !events.empty() && (events[0].kind == KindHoliday || events[0].kind == KindExtraHoliday) ? &events[0]
                                                                                                        : nullptr;
    }
};

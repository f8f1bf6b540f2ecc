#pragma once
// What the calendar says about one day, as a value: CTavrineDoc::DayFactsOf answers it without
// moving the displayed date. The rules are matched as the store evaluated them for its
// computed year (holiday and almanac rules when the year was entered, user rules at the last
// displayed date), by the day's month and day or its old date.

#include "calendar/YearTables.h"

#include <vector>

struct DayFacts {
    DateTriple date;
    int weekday = 0;               // 0 Sunday .. 6 Saturday
    OldDate oldDate;               // by the computed year's tables
    int rokuyo = -1;               // RokuyoOf(oldDate)
    double moonAge = 0;            // at local noon
    int moonPhase = -1;            // 0, 90, 180 or 270 when reached during the day, else -1
    int era = -1;                  // index in the era table, -1 when it is empty
    const char* eraName = "";      // the era table's name, "" when it is empty
    int eraYear = 0;               // year of the era, counted from 1
    int holiday = -1;              // index in m_holidays, or -1
    int extraHoliday = -1;         // index in m_extraHolidays when no holiday falls on it, or -1
    std::vector<int> almanacDays;  // indices in m_almanacDays, in table order
    std::vector<int> userDays;     // indices in m_userDays, in table order
    std::vector<int> schedules;    // indices in m_schedules, in table order
};

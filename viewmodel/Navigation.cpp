/*
 * Works out the date that a command or a distance in words leads to, and keeps no state of its
 * own. NavigateDate serves the month commands by their offset from January and the others through
 * kMoves; MoveByDistance finds its unit in kUnits. Both return false for an unknown command or
 * unit and leave the target untouched. True does not promise a date within the calendar, so the
 * caller has to check it.
 */
#include "Navigation.h"

#include "resources/Ids.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A month n months away, the day held to that month's length.
DateTriple MonthsAway(const DateTriple& d, int months)
{
    // Day 1 stands in while the month is carried over, so the real day cannot spill into the next
    // month: 31 January plus one month settles on February first and is then cut to 28 or 29.
    int year = d.year, month = d.month + months, day = 1;
    NormalizeDate(year, month, day);
    return {year, month, d.day < DaysInMonth(year, month) ? d.day : DaysInMonth(year, month)};
}

struct Move {
    int command;
    DateTriple (*apply)(const DateTriple&);
};

constexpr Move kMoves[] = {
    {ids::kNextYear, [](const DateTriple& d) { return MonthsAway(d, 12); }},
    {ids::kPreviousYear, [](const DateTriple& d) { return MonthsAway(d, -12); }},
    {ids::kNextMonth, [](const DateTriple& d) { return MonthsAway(d, 1); }},
    {ids::kPreviousMonth, [](const DateTriple& d) { return MonthsAway(d, -1); }},
    {ids::kNextDay, [](const DateTriple& d) { return AddDays(d, 1); }},
    {ids::kPreviousDay, [](const DateTriple& d) { return AddDays(d, -1); }},
    {ids::kNextWeek, [](const DateTriple& d) { return AddDays(d, 7); }},
    {ids::kPreviousWeek, [](const DateTriple& d) { return AddDays(d, -7); }},
};

struct Unit {
    std::string_view text;
    int days, months, years;  // per amount
};
constexpr Unit kUnits[] = {
    {"日前", -1, 0, 0}, {"日後", 1, 0, 0}, {"週前", -7, 0, 0}, {"週後", 7, 0, 0},
    {"月前", 0, -1, 0}, {"月後", 0, 1, 0}, {"年前", 0, 0, -1}, {"年後", 0, 0, 1},
};

}  // namespace

bool NavigateDate(int command, const DateTriple& from, DateTriple& to)
{
    // Relies on the twelve month ids being consecutive, January first.
    if (command >= ids::kShowJanuary && command <= ids::kShowDecember) {
        const int month = command - ids::kShowJanuary + 1;
        to = {from.year, month, from.day < DaysInMonth(from.year, month) ? from.day : DaysInMonth(from.year, month)};
        return true;
    }
    for (const Move& move : kMoves) {
        if (move.command == command) {
            to = move.apply(from);
            return true;
        }
    }
    return false;
}

bool MoveByDistance(const DateTriple& from, int amount, const char* unit, DateTriple& to)
{
    for (const Unit& u : kUnits) {
        // The string_view makes this a comparison of texts, not of pointers; unit must be a
        // terminated string and not null.
        if (unit != u.text)
            continue;
        // Wide arithmetic: an amount far beyond the calendar must not overflow.
        const long long years = from.year + static_cast<long long>(u.years) * amount;
        const long long months = from.month + static_cast<long long>(u.months) * amount;
        const long long days = from.day + static_cast<long long>(u.days) * amount;
        constexpr long long kFar = 1'000'000;
        // Tested before the casts to int below. Days get 31 times the room of months: 200000 週後 is
        // 1400000 days and still passes.
        if (years < -kFar || years > kFar || months < -kFar || months > kFar || days < -kFar * 31 || days > kFar * 31) {
            to = {0, 1, 1};  // far outside the calendar: refused by the document
            return true;
        }
        int y = static_cast<int>(years), m = static_cast<int>(months), d = static_cast<int>(days);
        // The day is not cut to the month's length beforehand, as MonthsAway does: 31 January and
        // 1 月後 reach NormalizeDate as day 31 of month 2.
        NormalizeDate(y, m, d);
        to = {y, m, d};
        return true;
    }
    return false;
}

bool IsDistanceUnit(const char* unit)
{
    return std::any_of(std::begin(kUnits), std::end(kUnits), [unit](const Unit& u) { return unit == u.text; });
}

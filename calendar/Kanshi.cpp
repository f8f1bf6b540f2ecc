#include "calendar/Kanshi.h"

#include "calendar/YearTables.h"

std::string KanshiName(int place)
{
    if (place < 0 || place >= kKanshiCycle)
        return {};
    std::string name(StemName(place % 10));
    name += BranchName(place % 12);
    return name;
}

int SolarMonthOf(const CYearTables& tables, const DateTriple& date)
{
    // The even entries are the terms that begin the months: entry 0 小寒 (丑月), entry 2 立春
    // (寅月), and so on every 30 degrees.
    // The last month begun on or before the day, by halving the 36 months.
    const std::int64_t day = DayNumber(date);
    int below = 0, above = CYearTables::kSolarTermCount / 2;  // months [below, above) are left
    if (DayNumber(tables.m_solarTermDates.At(0)) > day)
        return -1;
    while (above - below > 1) {
        const int middle = (below + above) / 2;
        if (DayNumber(tables.m_solarTermDates.At(2 * middle)) > day)
            above = middle;
        else
            below = middle;
    }
    if (below == CYearTables::kSolarTermCount / 2 - 1)
        return -1;  // the last month's end lies beyond the tables
    return (1 + below) % 12;
}

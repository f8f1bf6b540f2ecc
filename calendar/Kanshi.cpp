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
    const std::int64_t day = DayNumber(date);
    int found = -1;
    for (int k = 0; k < CYearTables::kSolarTermCount; k += 2) {
        if (DayNumber(tables.m_solarTermDates.At(k)) > day)
            break;
        found = k;
    }
    if (found < 0 || found + 2 >= CYearTables::kSolarTermCount)
        return -1;
    return (1 + found / 2) % 12;
}

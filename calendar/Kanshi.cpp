#include "calendar/Kanshi.h"

#include "calendar/YearTables.h"

static_assert(2 * kSolarMonthCount == CYearTables::kSolarTermCount);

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
    return SolarMonthBy([&](int month) { return DayNumber(tables.m_solarTermDates.At(2 * month)); }, DayNumber(date));
}

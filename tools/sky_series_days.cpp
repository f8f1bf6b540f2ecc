// Prints the day the series decide, with the table of corrections off, for every solar term
// and principal moon phase of the years FIRST..LAST, in order of day:
//   term ANGLE YYYY-MM-DD     the sun's longitude reaches ANGLE (0, 15, ... 345)
//   phase ANGLE YYYY-MM-DD    the moon's elongation reaches ANGLE (0, 90, 180, 270)
// The solar-term table, the day of a longitude, the new-moon table and the phase of a day
// must agree on each day; the program ends with exit code 1 where they do not.
// tools/sky_corrections.py reads it. Usage: sky_series_days [FIRST LAST] (1872 2101).

#include "calendar/YearTables.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int g_disagreements = 0;

void Disagree(const char* what, const DateTriple& d, int angle)
{
    std::fprintf(stderr, "%s disagree at %d %04d-%02d-%02d\n", what, angle, d.year, d.month, d.day);
    ++g_disagreements;
}

bool SameDay(const DateTriple& a, const DateTriple& b)
{
    return DayNumber(a) == DayNumber(b);
}

void PrintYear(int year)
{
    auto t = std::make_unique<CYearTables>(SkyDays::Series);
    t->BuildYear(year);

    // Entries 24..47 are the terms of the year, 285 degrees in January to 270 in December.
    int term = 24;
    int newMoon = 0;
    while (newMoon < CYearTables::kNewMoonCount && t->m_newMoonDates.years[newMoon] < year)
        ++newMoon;

    for (DateTriple d{year, 1, 1}; d.year == year; d = AddDays(d, 1)) {
        while (term < 48 && SameDay(t->m_solarTermDates.At(term), d)) {
            const int angle = (285 + 15 * (term - 24)) % 360;
            int month = 0, day = 0;
            t->DateOfSunLongitude(angle, month, day);
            if (month != d.month || day != d.day)
                Disagree("solar-term table and day of a longitude", d, angle);
            std::printf("term %d %04d-%02d-%02d\n", angle, d.year, d.month, d.day);
            ++term;
        }
        const int phase = t->MoonPhaseOfDay(d.year, d.month, d.day);
        const bool tableNewMoon = newMoon < CYearTables::kNewMoonCount && SameDay(t->m_newMoonDates.At(newMoon), d);
        if (tableNewMoon)
            ++newMoon;
        if (tableNewMoon != (phase == 0))
            Disagree("new-moon table and phase of a day", d, 0);
        if (phase >= 0)
            std::printf("phase %d %04d-%02d-%02d\n", phase, d.year, d.month, d.day);
    }
    if (term != 48)
        Disagree("solar-term table outside its year", {year, 12, 31}, (285 + 15 * (term - 24)) % 360);
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1872, last = 2101;
    if (argc == 3) {
        first = std::atoi(argv[1]);
        last = std::atoi(argv[2]);
    }
    if ((argc != 1 && argc != 3) || first < kFirstCalendarYear || last > kLastCalendarYear || first > last) {
        std::fprintf(stderr, "usage: sky_series_days [FIRST LAST] (years %d..%d)\n", kFirstCalendarYear,
                     kLastCalendarYear);
        return 2;
    }
    for (int year = first; year <= last; ++year)
        PrintYear(year);
    return g_disagreements == 0 ? 0 : 1;
}

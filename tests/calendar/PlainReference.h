#pragma once
// The calendar astronomy computed the plain way, as the engine first did it: the series with
// the library remainder, every search stepping day by day with both days evaluated afresh,
// the new moon's minute found by scanning the day minute by minute. The engine's faster
// paths must agree with it to the bit.

#include "calendar/YearTables.h"

#include <vector>

namespace plain {

double SunLongitude(int year, int month, int day, int hour, int minute, int second);
double MoonLongitude(int year, int month, int day, int hour, int minute, int second);

void BuildSolarTerms(int year, DateTable<CYearTables::kSolarTermCount>& terms);
void BuildNewMoons(int year, DateTable<CYearTables::kNewMoonCount>& newMoons);
// `year` is the computed year whose solar terms `terms` holds.
void DateOfSunLongitude(const DateTable<CYearTables::kSolarTermCount>& terms, int year, double degrees, int& month,
                        int& day);
int MoonPhaseOfDay(int year, int month, int day);
// The first minute from 0h (hours counted on past 23, up to 48 hours) with sun minus moon
// within 0.1 degree; 0 when none.
int NewMoonMinute(const DateTriple& day);

// The scan results of a table's days, computed once each: a new-moon day is asked about
// again by every day of its lunation and by the tables of three years.
class MinuteScans {
public:
    int Of(const DateTriple& day);

private:
    struct Known {
        double julianDay;
        int minute;
    };
    std::vector<Known> m_known;  // sorted by day
};

double MoonAgeOfDay(const DateTable<CYearTables::kNewMoonCount>& newMoons, MinuteScans& scans, int year, int month,
                    int day);

}  // namespace plain

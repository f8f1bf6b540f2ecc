#include "YearTables.h"

#include <cmath>

namespace {

// Sun minus moon at 0h, lifted once into [0, 360).
double GapAt0h(int year, int month, int day)
{
    double f = SunLongitude(year, month, day, 0, 0, 0) - MoonLongitude(year, month, day, 0, 0, 0);
    if (f < 0)
        f += 360;
    return f;
}

struct PhaseBound {
    double bound;  // the gap the moon passes
    int phase;     // elongation reached
};
constexpr PhaseBound kQuarterBounds[] = {{270, 90}, {180, 180}, {90, 270}};

}  // namespace

int CYearTables::MoonPhaseOfDay(int year, int month, int day) const
{
    NormalizeDate(year, month, day);
    const double f = GapAt0h(year, month, day);
    const double g = GapAt0h(year, month, day + 1);
    for (const PhaseBound& q : kQuarterBounds) {
        if (g < q.bound && f >= q.bound)
            return q.phase;
    }
    if (g - f > 200)
        return 0;  // the gap wrapped upward: new moon
    return -1;
}

void CYearTables::NewMoonInstant(const DateTriple& day, int& hour, int& minute)
{
    // The first minute at which the moon is within 0.1 degree of the sun. The scan runs on
    // past 24h only as a guard; within the supported years it always ends on the day.
    for (int h = 0; h < 48; ++h) {
        for (int m = 0; m < 60; ++m) {
            double delta = SunLongitude(day.year, day.month, day.day, h, m, 0) -
                           MoonLongitude(day.year, day.month, day.day, h, m, 0);
            if (delta >= -0.1 && delta <= 0.1) {
                hour = h;
                minute = m;
                return;
            }
        }
    }
    hour = 0;
    minute = 0;
}

double CYearTables::AgeFrom(const DateTriple& date, const DateTriple& newMoonDay)
{
    int h = 0, m = 0;
    NewMoonInstant(newMoonDay, h, m);
    return (JulianDay(date.year, date.month, date.day) + 0.5) -
           JulianDay(newMoonDay.year, newMoonDay.month, newMoonDay.day) -
           (m * 0.0006944444444444445 + h * 0.041666666666666664);
}

double CYearTables::MoonAgeOfDay(int year, int month, int day)
{
    const DateTriple date{year, month, day};
    int k = 0;
    while (k < kNewMoonCount && CompareDates(m_newMoonDates.At(k), date) > 0)
        ++k;
    if (k < 1)
        k = 1;  // before the table: the first lunation stands in

    m_moonAge = AgeFrom(date, m_newMoonDates.At(k - 1));
    if (k < kNewMoonCount && CompareDates(m_newMoonDates.At(k), date) == 0) {
        // On a new-moon day the age restarts when the new moon falls at or before noon.
        const double restarted = AgeFrom(date, m_newMoonDates.At(k));
        if (restarted >= 0)
            m_moonAge = restarted;
    }
    return m_moonAge;
}

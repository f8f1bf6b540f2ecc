#include "YearTables.h"

#include <cmath>

double CYearTables::SunAt0h(int year, int month, int day) const
{
    return m_sunAt0h.Get(DayNumber(year, month, day), [&] { return SunLongitude(year, month, day, 0, 0, 0); });
}

const SkyCorrection* CYearTables::CorrectionFrom(SkyEvent kind, int angle, const DateTriple& seriesDay) const
{
    if (m_skyDays == SkyDays::Series)
        return nullptr;
    return SkyCorrectionFrom(kind, angle, DayNumber(seriesDay.year, seriesDay.month, seriesDay.day));
}

DateTriple CYearTables::SkyDay(SkyEvent kind, int angle, const DateTriple& seriesDay) const
{
    const SkyCorrection* corrected = CorrectionFrom(kind, angle, seriesDay);
    return corrected ? corrected->day : seriesDay;
}

void CYearTables::BuildYear(int year)
{
    if (BuildFromData(year))
        return;
    m_year = year;
    BuildSolarTerms(year);
    BuildNewMoons(year);
    NumberLunarMonths();
}

// Each step needs the value at 0h of the next day, which the following step reads again as
// its own day's: the memo computes it once. The search goes on from the series' day.
void CYearTables::BuildSolarTerms(int year)
{
    m_yearData = nullptr;
    DateTriple day{year - 1, 1, 1};
    double target = 285;
    for (int k = 0; k < kSolarTermCount;) {
        const DateTriple next = AddDays(day, 1);
        double e = SunAt0h(day.year, day.month, day.day);
        double g = SunAt0h(next.year, next.month, next.day);
        if (g < e)
            g += 360;  // passed 360 degrees during the day
        if (e <= target && target <= g) {
            m_solarTermDates.Set(k++, SkyDay(SkyEvent::SolarTerm, static_cast<int>(target) % 360, day));
            day = AddDays(day, 13);
            target += 15;
            if (target > 360)
                target -= 360;
        } else {
            day = next;
        }
    }
}

void CYearTables::BuildNewMoons(int year)
{
    m_yearData = nullptr;
    // No day before the first new moon from 1 January on passes the test below.
    const CivilDay first = CivilFromDays(FirstNewMoonFrom(DayNumber(year - 1, 1, 1)));
    DateTriple day{static_cast<int>(first.year), first.month, first.day};
    for (int n = 0; n < kNewMoonCount;) {
        const DateTriple next = AddDays(day, 1);
        if (GapAt0h(day.year, day.month, day.day) < GapAt0h(next.year, next.month, next.day)) {
            m_newMoonDates.Set(n++, SkyDay(SkyEvent::MoonPhase, 0, day));
            day = AddDays(day, 29);  // a lunation lasts more than 29.2 days: no new moon before
        } else {
            day = next;
        }
    }
    KeepNewMoonDays();
}

void CYearTables::DateOfSunLongitude(double degrees, int& month, int& day) const
{
    double x = Remainder360(degrees);
    if (x < 0)
        x += 360;
    if (!(x >= 0 && x < 360))  // NaN, or a tiny negative that rounded up to 360
        x = 0;

    int bracket = 0;
    for (int i = 0; i < 24; ++i) {
        int lo = 285 + 15 * i;
        if (lo >= 360)
            lo -= 360;
        if (lo <= x && x < lo + 15) {
            bracket = i;
            break;
        }
    }

    if (m_yearData && x == std::floor(x)) {
        const int lo = (285 + 15 * bracket) % 360;
        const int degree = (static_cast<int>(x) - lo + 360) % 360;
        if (DegreeDayFromData(bracket, degree, month, day))
            return;
    }

    int m = m_solarTermDates.months[24 + bracket];
    int d = m_solarTermDates.days[24 + bracket];
    // A term is at most 16 days after its bracket's start; the bound only guards the loop.
    for (int step = 0; step < 64; ++step) {
        int length = m > 12 ? 31 : DaysInMonth(m_year, m);
        int nm = m, nd = d + 1;
        if (d > length) {
            nm = m + 1;
            nd = 1;
        }
        // The next day's value is this step's h and the following step's g.
        double g = SunAt0h(m_year, m, d);
        double h = SunAt0h(m_year, nm, nd);
        // On the day the sun passes 360 degrees, x from that day's 0h value up to 360 and
        // x below the next day's value both belong to it.
        bool found = h < g ? (x < h || x >= g) : (g <= x && x < h);
        if (found)
            break;
        m = nm;
        d = nd;
    }
    month = m;
    day = d;

    // A solar term's day is the table's where it holds the term.
    if (x == std::floor(x) && static_cast<int>(x) % 15 == 0) {
        if (const SkyCorrection* c = CorrectionFrom(SkyEvent::SolarTerm, static_cast<int>(x), {m_year, m, d})) {
            month = c->day.month + 12 * (c->day.year - m_year);
            day = c->day.day;
        }
    }
}

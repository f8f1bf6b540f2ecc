#include "calendar/YearTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr DateTriple kFirst{kFirstCalendarYear - 1, 1, 1};
constexpr DateTriple kLast{kLastCalendarYear + 1, 12, 31};

// Sun minus moon at 0h of every day from kFirst to the day after kLast, in [0, 360).
std::vector<double> GapsAt0h()
{
    std::vector<double> gaps;
    for (DateTriple d = kFirst; DayNumber(d) <= DayNumber(kLast) + 1; d = AddDays(d, 1)) {
        const double f = SunLongitude(d.year, d.month, d.day, 0, 0, 0) - MoonLongitude(d.year, d.month, d.day, 0, 0, 0);
        gaps.push_back(f < 0 ? f + 360 : f);
    }
    return gaps;
}

// The phase as it was decided day by day: the gaps at the day's 0h and the next day's, then
// the table of corrections.
int DayByDayPhase(const std::vector<double>& gaps, const DateTriple& date, SkyDays days)
{
    const std::int64_t day = DayNumber(date);
    const auto i = static_cast<std::size_t>(day - DayNumber(kFirst));
    const double f = gaps[i];
    const double g = gaps[i + 1];
    int phase = -1;
    if (g < 270 && f >= 270)
        phase = 90;
    else if (g < 180 && f >= 180)
        phase = 180;
    else if (g < 90 && f >= 90)
        phase = 270;
    else if (g - f > 200)
        phase = 0;
    if (days == SkyDays::Series)
        return phase;
    if (const SkyCorrection* movedHere = SkyCorrectionOnto(SkyEvent::MoonPhase, day))
        return movedHere->angle;
    if (phase >= 0 && SkyCorrectionFrom(SkyEvent::MoonPhase, phase, day))
        return -1;
    return phase;
}

std::string Text(const DateTriple& d)
{
    return std::to_string(d.year) + '-' + std::to_string(d.month) + '-' + std::to_string(d.day);
}

// Every day of the calendar's years and the years beside them gets the phase the day-by-day
// test gives, walked forwards as the dump walks, with the table of corrections and without.
TEST(PhaseDays, EveryDayAsTheDayByDayTest)
{
    const std::vector<double> gaps = GapsAt0h();
    CYearTables corrected, series(SkyDays::Series);
    int last = -1;
    for (DateTriple d = kFirst; DayNumber(d) <= DayNumber(kLast); d = AddDays(d, 1)) {
        const int phase = corrected.MoonPhaseOfDay(d.year, d.month, d.day);
        ASSERT_EQ(phase, DayByDayPhase(gaps, d, SkyDays::Corrected)) << Text(d);
        ASSERT_EQ(series.MoonPhaseOfDay(d.year, d.month, d.day), DayByDayPhase(gaps, d, SkyDays::Series)) << Text(d);
        // The quarters follow each other: none missed or found twice.
        if (phase >= 0) {
            if (last >= 0) {
                ASSERT_EQ(phase, (last + 90) % 360) << Text(d);
            }
            last = phase;
        }
    }
}

// Days asked in no order, far apart and back, as the expressions' seeks and offsets ask them,
// and with a day's triple overflowing its month.
TEST(PhaseDays, ScatteredDaysAsTheDayByDayTest)
{
    const std::vector<double> gaps = GapsAt0h();
    CYearTables tables;
    const std::int64_t count = DayNumber(kLast) - DayNumber(kFirst) + 1;
    for (std::int64_t k = 0; k < count; k += 41) {
        const std::int64_t offset = k * 7919 % count;
        const DateTriple d = AddDays(kFirst, static_cast<int>(offset));
        ASSERT_EQ(tables.MoonPhaseOfDay(d.year, d.month, d.day), DayByDayPhase(gaps, d, SkyDays::Corrected)) << Text(d);
        const int dayOfYear = static_cast<int>(DayNumber(d) - DayNumber(d.year, 1, 1)) + 1;
        ASSERT_EQ(tables.MoonPhaseOfDay(d.year, 1, dayOfYear), DayByDayPhase(gaps, d, SkyDays::Corrected)) << Text(d);
    }
}

}  // namespace

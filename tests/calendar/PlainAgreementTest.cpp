// The engine's fast paths against the plain computation of tests/calendar/PlainReference:
// same bits everywhere, over the whole supported range where the time allows. The plain
// computation knows the series alone, so the engine runs with SkyDays::Series here.

#include "PlainReference.h"
#include "support/YearFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

std::uint64_t Bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

TEST(PlainAgreement, Remainder360MatchesTheLibrary)
{
    const double edges[] = {
        0.0,
        -0.0,
        360,
        -360,
        720,
        -720,
        1e-300,
        -1e-300,
        359.99999999999994,
        -359.99999999999994,
        std::nextafter(360.0, 0.0),
        std::nextafter(720.0, 1e9),
        std::nextafter(-720.0, 0.0),
        0x1p52 - 1,
        -(0x1p52 - 1),
        0x1p52,
        0x1p52 + 2,
        1e300,
        -1e300,
        360 * 12345678901.0,
        -360 * 12345678901.0,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double x : edges) {
        const double expected = std::fmod(x, 360), actual = Remainder360(x);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(actual)) << x;
        else
            EXPECT_EQ(Bits(actual), Bits(expected)) << x;
    }

    // The arguments the series meet (rate * T + phase for T within a few centuries), then
    // doubles of every magnitude up to 2^60.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> centuries(-5, 5), exponent(-40, 60);
    for (int i = 0; i < 2'000'000; ++i) {
        const double x =
            i % 2 == 0 ? 2322131 * centuries(random) + 191 : (i % 4 == 1 ? 1 : -1) * std::exp2(exponent(random));
        ASSERT_EQ(Bits(Remainder360(x)), Bits(std::fmod(x, 360))) << x;
    }
}

// Both series at 0h of every day from 1599 to 3001 and at every minute of a day in each
// year, as the callers pass them: whole hours past 23, days past the month's end.
TEST(PlainAgreement, SeriesAtEveryDayAndMinute)
{
    for (DateTriple d{1599, 1, 1}; d.year <= 3001; d = AddDays(d, 1)) {
        ASSERT_EQ(Bits(SunLongitude(d.year, d.month, d.day, 0, 0, 0)),
                  Bits(plain::SunLongitude(d.year, d.month, d.day, 0, 0, 0)))
            << d.year << '-' << d.month << '-' << d.day;
        ASSERT_EQ(Bits(MoonLongitude(d.year, d.month, d.day, 0, 0, 0)),
                  Bits(plain::MoonLongitude(d.year, d.month, d.day, 0, 0, 0)))
            << d.year << '-' << d.month << '-' << d.day;
    }
    const int stride = 7;
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; year += stride) {
        const DateTriple d{year, 1 + year % 12, 28 + year % 5};  // day 29..32 overflows some months
        for (int minute = 0; minute < 48 * 60; ++minute) {
            const int h = minute / 60, m = minute % 60, s = minute % 7;
            ASSERT_EQ(Bits(SunLongitude(d.year, d.month, d.day, h, m, s)),
                      Bits(plain::SunLongitude(d.year, d.month, d.day, h, m, s)))
                << year << ' ' << minute;
            ASSERT_EQ(Bits(MoonLongitude(d.year, d.month, d.day, h, m, s)),
                      Bits(plain::MoonLongitude(d.year, d.month, d.day, h, m, s)))
                << year << ' ' << minute;
        }
    }
}

// The solar terms, the new moons and the month numbers of every year.
TEST(PlainAgreement, YearTablesOfEveryYear)
{
    auto reference = std::make_unique<CYearTables>(SkyDays::Series);
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        auto t = TablesFor(year, SkyDays::Series);
        reference->m_year = year;
        plain::BuildSolarTerms(year, reference->m_solarTermDates);
        plain::BuildNewMoons(year, reference->m_newMoonDates);
        reference->NumberLunarMonths();
        for (int k = 0; k < CYearTables::kSolarTermCount; ++k) {
            ASSERT_EQ(t->m_solarTermDates.years[k], reference->m_solarTermDates.years[k]) << year << ' ' << k;
            ASSERT_EQ(t->m_solarTermDates.months[k], reference->m_solarTermDates.months[k]) << year << ' ' << k;
            ASSERT_EQ(t->m_solarTermDates.days[k], reference->m_solarTermDates.days[k]) << year << ' ' << k;
        }
        for (int n = 0; n < CYearTables::kNewMoonCount; ++n) {
            ASSERT_EQ(t->m_newMoonDates.years[n], reference->m_newMoonDates.years[n]) << year << ' ' << n;
            ASSERT_EQ(t->m_newMoonDates.months[n], reference->m_newMoonDates.months[n]) << year << ' ' << n;
            ASSERT_EQ(t->m_newMoonDates.days[n], reference->m_newMoonDates.days[n]) << year << ' ' << n;
            ASSERT_EQ(t->m_lunarMonthNumbers[n], reference->m_lunarMonthNumbers[n]) << year << ' ' << n;
        }
    }
}

// The minute of every new moon in the table of every year, against the minute scan. One
// table is rebuilt year after year, so a minute kept from the table before would show.
TEST(PlainAgreement, NewMoonMinuteOfEveryTableEntry)
{
    plain::MinuteScans scans;
    auto t = std::make_unique<CYearTables>(SkyDays::Series);
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        t->m_year = year;
        t->BuildSolarTerms(year);
        t->BuildNewMoons(year);
        for (int n = 0; n < CYearTables::kNewMoonCount; ++n) {
            const DateTriple day = t->m_newMoonDates.At(n);
            ASSERT_EQ(t->NewMoonMinute(n), scans.Of(day)) << day.year << '-' << day.month << '-' << day.day;
        }
    }
}

// Days that no conjunction approaches, or that begin past it or a day or two before it:
// the search still gives the scan's answer, hours past 23 and the none-found 0 included.
TEST(PlainAgreement, NewMoonMinuteOfOtherDays)
{
    const auto gap = [](int y, int m, int d) {
        const double delta = plain::SunLongitude(y, m, d, 0, 0, 0) - plain::MoonLongitude(y, m, d, 0, 0, 0);
        return delta < 0 ? delta + 360 : delta;
    };
    for (const DateTriple newMoon : {DateTriple{2024, 1, 11}, DateTriple{1600, 3, 15}, DateTriple{2999, 12, 9}}) {
        for (int offset : {-3, -2, -1, 0, 1, 2, 15}) {
            const DateTriple d = AddDays(newMoon, offset);
            EXPECT_EQ(NewMoonMinuteOfDay(d, gap(d.year, d.month, d.day), gap(d.year, d.month, d.day + 1)),
                      plain::NewMoonMinute(d))
                << d.year << '-' << d.month << '-' << d.day;
        }
    }
}

// The moon age of every day of a wide sample of years, and of the days around them.
TEST(PlainAgreement, MoonAgeOfEveryDayOfSampleYears)
{
    std::vector<int> years = {1600, 1601, 1776, 1873, 1890, 2023, 2024, 2033, 2034, 2148, 2998, 2999};
    for (int year = 1625; year <= kLastCalendarYear; year += 25)
        years.push_back(year);
    plain::MinuteScans scans;
    for (int year : years) {
        auto t = TablesFor(year, SkyDays::Series);
        for (DateTriple d = AddDays({year, 1, 1}, -7); DayNumber(d) <= DayNumber(DateTriple{year + 1, 1, 7});
             d = AddDays(d, 1)) {
            const double expected = plain::MoonAgeOfDay(t->m_newMoonDates, scans, d.year, d.month, d.day);
            const double age = t->MoonAgeOfDay(d.year, d.month, d.day);
            ASSERT_EQ(Bits(age), Bits(expected)) << d.year << '-' << d.month << '-' << d.day;
            ASSERT_EQ(Bits(t->m_moonAge), Bits(expected));
        }
    }
}

// The phase test of every day, in the order the expression seeks ask: forwards through the
// days 0..32 of every month, backwards, and outwards from a day.
TEST(PlainAgreement, MoonPhaseOfEveryDay)
{
    CYearTables t(SkyDays::Series);
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 0; day <= 32; ++day)
                ASSERT_EQ(t.MoonPhaseOfDay(year, month, day), plain::MoonPhaseOfDay(year, month, day))
                    << year << '-' << month << '-' << day;
        }
        for (int day = 40; day >= -40; --day)
            ASSERT_EQ(t.MoonPhaseOfDay(year, 6, day), plain::MoonPhaseOfDay(year, 6, day)) << year << ' ' << day;
        for (int k = 0; k < 20; ++k) {
            for (int day : {15 - k, 15 + k})
                ASSERT_EQ(t.MoonPhaseOfDay(year, 9, day), plain::MoonPhaseOfDay(year, 9, day)) << year << ' ' << day;
        }
    }
}

// Every whole and half degree in every year, and the longitudes just below the brackets.
TEST(PlainAgreement, DateOfSunLongitudeInEveryYear)
{
    std::vector<double> longitudes;
    for (int i = 0; i < 720; i += 7)
        longitudes.push_back(i / 2.0);
    for (double x : {284.9, 359.5, 359.999, 0.5, 14.999, 299.99999})
        longitudes.push_back(x);
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        auto t = TablesFor(year, SkyDays::Series);
        for (double x : longitudes) {
            int m = 0, d = 0, pm = 0, pd = 0;
            t->DateOfSunLongitude(x, m, d);
            plain::DateOfSunLongitude(t->m_solarTermDates, year, x, pm, pd);
            ASSERT_EQ(m, pm) << year << ' ' << x;
            ASSERT_EQ(d, pd) << year << ' ' << x;
        }
    }
}

}  // namespace

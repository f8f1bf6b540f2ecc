/*
 * Checks the calendar arithmetic on dates, Julian days and weekdays. Tables of cases hold the
 * rules at their edges, with months and days out of range carried into the neighbouring ones. Two
 * sweeps then tie the functions to each other: validity to normalising over the months of 2024,
 * and day numbers, Julian days and weekdays to AddDays over the whole calendar range.
 */
#include "calendar/CivilDate.h"

#include <gtest/gtest.h>

namespace {

TEST(CivilDate, LeapYears)
{
    // The Gregorian rule runs on unchanged through year 0 and below: 0 and -400 divide by 400 and
    // are leap, -100 is a plain century year.
    const struct {
        int year, leap;
    } cases[] = {
        {1600, 1}, {1700, 0}, {2000, 1}, {2100, 0}, {2024, 1}, {0, 1}, {-4, 1}, {-100, 0}, {-400, 1}, {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(CivilDate, DaysInMonthAndValidDates)
{
    const struct {
        int y, m, days;
    } lengths[] = {
        {2023, 1, 31}, {2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28},  {2000, 2, 29},
        {2023, 4, 30}, {2023, 6, 30}, {2023, 9, 30}, {2023, 11, 30}, {2023, 12, 31},
    };
    for (const auto& c : lengths)
        EXPECT_EQ(DaysInMonth(c.y, c.m), c.days) << c.y << '-' << c.m;

    // A date is valid when the day exists in its month, whatever the year; a calendar date must
    // also lie in 1600 to 2999. So 1599-12-31 and 3000-01-01 are valid but no calendar dates.
    const struct {
        DateTriple date;
        bool valid, calendar;
    } dates[] = {
        {{2024, 2, 29}, true, true},  {{2023, 2, 29}, false, false}, {{2023, 4, 31}, false, false},
        {{2023, 0, 1}, false, false}, {{2023, 13, 1}, false, false}, {{2023, 1, 0}, false, false},
        {{1600, 1, 1}, true, true},   {{2999, 12, 31}, true, true},  {{1599, 12, 31}, true, false},
        {{3000, 1, 1}, true, false},  {{-1, 3, 1}, true, false},
    };
    for (const auto& c : dates) {
        EXPECT_EQ(IsValidDate(c.date), c.valid) << c.date.year << '-' << c.date.month << '-' << c.date.day;
        EXPECT_EQ(IsValidDate(c.date.year, c.date.month, c.date.day), c.valid);
        EXPECT_EQ(IsCalendarDate(c.date), c.calendar) << c.date.year << '-' << c.date.month << '-' << c.date.day;
    }
    // Exactly the triples that normalisation leaves alone are valid.
    for (int m = -1; m <= 14; ++m) {
        // The ranges overshoot at both ends, so carries backwards and forwards are both met;
        // 2024-02-29 stays, 2024-02-30 becomes 1 March.
        for (int d = -1; d <= 33; ++d) {
            DateTriple normal{2024, m, d};
            NormalizeDate(normal);
            const bool unchanged = normal.year == 2024 && normal.month == m && normal.day == d;
            EXPECT_EQ(IsValidDate(2024, m, d), unchanged) << m << '-' << d;
        }
    }
}

TEST(CivilDate, JulianDayOfValidAndOverflowingTriples)
{
    // Julian days begin at noon, so midnight dates end in .5. Such values are exact in a double,
    // which is why they are compared without a tolerance.
    const struct {
        int y, m, d;
        double jd;
    } cases[] = {
        {2000, 1, 1, 2451544.5}, {2000, 2, 29, 2451603.5},  {2000, 3, 1, 2451604.5},  {1582, 10, 15, 2299160.5},
        {1600, 1, 1, 2305447.5}, {2999, 12, 31, 2816786.5}, {2023, 13, 1, 2460310.5}, {2024, 1, 1, 2460310.5},
        {2024, 1, 0, 2460309.5}, {2023, 12, 31, 2460309.5}, {2024, 1, 32, 2460341.5}, {2024, 2, 1, 2460341.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JulianDay(c.y, c.m, c.d), c.jd) << c.y << '-' << c.m << '-' << c.d;
}

TEST(CivilDate, NormalizeCarriesMonthsAndDays)
{
    // Months are carried before days, against the length of the month reached: 2024-14-29 is first
    // February 2025, which has 28 days, and so ends on 1 March. Day 0 is the last day of the month
    // before, so 2024-12 with day -400 is 400 days before 30 November 2024, that is 2023-10-27.
    const struct {
        int y, m, d, ey, em, ed;
    } cases[] = {
        {2023, 14, 29, 2024, 2, 29}, {2024, 14, 29, 2025, 3, 1},   {2024, 3, 0, 2024, 2, 29},
        {2023, 3, 0, 2023, 2, 28},   {2024, 1, -31, 2023, 11, 30}, {2024, 0, 15, 2023, 12, 15},
        {2024, -12, 1, 2022, 12, 1}, {2024, 25, 1, 2026, 1, 1},    {2024, 12, -400, 2023, 10, 27},
        {2024, 2, 30, 2024, 3, 1},   {2024, 5, 17, 2024, 5, 17},
    };
    for (const auto& c : cases) {
        int y = c.y, m = c.m, d = c.d;
        NormalizeDate(y, m, d);
        EXPECT_EQ((DateTriple{y, m, d}).year, c.ey) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(m, c.em) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(d, c.ed) << c.y << '-' << c.m << '-' << c.d;
    }
}

TEST(CivilDate, DayNumbersOrderDatesAndCarryOverflow)
{
    // Only equality and order are checked, so the day from which the numbers count is left open.
    EXPECT_EQ(DayNumber(DateTriple{2023, 12, 32}), DayNumber(DateTriple{2024, 1, 1}));
    EXPECT_EQ(DayNumber(DateTriple{2024, 0, 31}), DayNumber(DateTriple{2023, 12, 31}));
    EXPECT_LT(DayNumber(DateTriple{2024, 1, 1}), DayNumber(DateTriple{2024, 1, 2}));
    EXPECT_LT(DayNumber(DateTriple{2023, 12, 31}), DayNumber(DateTriple{2024, 1, 1}));
    EXPECT_GT(DayNumber(DateTriple{2024, 2, 1}), DayNumber(DateTriple{2024, 1, 31}));
}

TEST(CivilDate, DayOfWeek)
{
    // Weekdays count from Sunday as 0: 2000-01-01 was a Saturday, 6. The last case carries 32
    // January to Thursday, 1 February.
    EXPECT_EQ(DayOfWeek(2000, 1, 1), 6);
    EXPECT_EQ(DayOfWeek(2024, 1, 1), 1);
    EXPECT_EQ(DayOfWeek(2000, 3, 1), 3);
    EXPECT_EQ(DayOfWeek(2024, 1, 32), 4);
}

// Every day from 1600 to 2999: Julian days and weekdays follow on, and normalising the day
// after a date gives the next valid date.
TEST(CivilDate, SweepDaysFollowOn)
{
    DateTriple date{kFirstCalendarYear, 1, 1};
    double jd = JulianDay(date.year, date.month, date.day);
    int weekday = DayOfWeek(date.year, date.month, date.day);
    while (date.year <= kLastCalendarYear) {
        DateTriple next = AddDays(date, 1);
        // The checks in the loop are ASSERTs, so the first break ends the sweep instead of
        // repeating itself over half a million days.
        ASSERT_EQ(DayNumber(next), DayNumber(date) + 1);
        ASSERT_EQ(JulianDay(next.year, next.month, next.day), jd + 1) << next.year << '-' << next.month;
        ASSERT_EQ(DayOfWeek(next.year, next.month, next.day), (weekday + 1) % 7);
        ASSERT_GE(next.day, 1);
        ASSERT_LE(next.day, DaysInMonth(next.year, next.month));
        date = next;
        jd += 1;
        weekday = (weekday + 1) % 7;
    }
    // The loop leaves with the date at 3000-01-01, after 511,340 steps of one day from 2305447.5.
    EXPECT_EQ(jd, JulianDay(3000, 1, 1));
}

}  // namespace

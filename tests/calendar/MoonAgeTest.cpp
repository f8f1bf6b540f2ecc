#include "support/YearFixture.h"

#include <gtest/gtest.h>

namespace {

// Principal phases of January 2024 (JST): last quarter 4th, new moon 11th, first quarter 18th,
// full moon 26th, as the national almanac lists them (国立天文台 暦要項 2024) and PyEphem 4.1.4
// finds them.
TEST(MoonPhase, January2024)
{
    CYearTables t;
    for (int day = 0; day <= 32; ++day) {
        int expected = day == 4 ? 270 : day == 11 ? 0 : day == 18 ? 90 : day == 26 ? 180 : -1;
        EXPECT_EQ(t.MoonPhaseOfDay(2024, 1, day), expected) << day;
    }
    EXPECT_EQ(t.MoonPhaseOfDay(2024, 2, 3), 270);
    EXPECT_EQ(t.MoonPhaseOfDay(2024, 2, 10), 0);
}

// The series' own ages at noon (the new moon of 2024-01-11 20:57 JST gives 0.63 on the 12th).
TEST(MoonAge, EarlyMonths2024)
{
    auto t = TablesFor(2024);
    const struct {
        int m, d;
        double age;
    } cases[] = {
        {1, 1, 19.1521},  {1, 10, 28.1521}, {1, 11, 29.1521}, {1, 12, 0.6319},
        {1, 26, 14.6319}, {2, 10, 0.1701},  {3, 10, 29.1701},
    };
    for (const auto& c : cases) {
        const double age = t->MoonAgeOfDay(2024, c.m, c.d);
        EXPECT_NEAR(age, c.age, 5e-5) << c.m << '/' << c.d;
        EXPECT_EQ(t->m_moonAge, age);
    }
}

// Over whole years: the age stays in range, grows by one a day except where it restarts
// after a new moon, and restarts only near a new-moon day.
TEST(MoonAge, SampleYearsStayInRange)
{
    for (int year : {1600, 1873, 2024, 2999}) {
        auto t = TablesFor(year);
        DateTriple date{year, 1, 1};
        double previous = -1;
        while (date.year == year) {
            const double age = t->MoonAgeOfDay(date.year, date.month, date.day);
            ASSERT_GE(age, 0) << year << '-' << date.month << '-' << date.day;
            ASSERT_LE(age, 30.5) << year << '-' << date.month << '-' << date.day;
            if (previous >= 0 && age < previous) {
                ASSERT_GE(previous, 27.5) << year << '-' << date.month << '-' << date.day;
            } else if (previous >= 0) {
                ASSERT_NEAR(age - previous, 1, 1e-9);
            }
            previous = age;
            date = AddDays(date, 1);
        }
    }
}

}  // namespace

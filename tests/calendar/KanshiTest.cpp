#include "calendar/Kanshi.h"

#include "support/YearFixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The day after, by the plain calendar rules.
DateTriple PlainNextDay(DateTriple d)
{
    const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
    const int length[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (++d.day > length[d.month - 1]) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

bool Before(const DateTriple& a, const DateTriple& b)
{
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// The day's sign as almanacs print it.
TEST(Kanshi, PublishedDays)
{
    const struct {
        DateTriple date;
        std::string_view name;
    } cases[] = {
        {{2024, 1, 1}, "甲子"},  {{2000, 1, 1}, "戊午"},   {{2026, 1, 1}, "乙亥"},
        {{2026, 2, 19}, "甲子"}, {{2026, 12, 31}, "己卯"}, {{1970, 1, 1}, "辛巳"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KanshiName(KanshiOf(c.date)), c.name);
    }
    EXPECT_EQ(KanshiName(60), "");
}

// A solar month begins on the day of its term as the tables hold it: 立春 2021 fell on
// 3 February, a minute before midnight.
TEST(Kanshi, SolarMonthBeginsOnItsTermsDay)
{
    const struct {
        DateTriple date;
        int branch;
    } cases[] = {
        {{2021, 2, 2}, 1}, {{2021, 2, 3}, 2}, {{2026, 1, 4}, 0},   {{2026, 1, 5}, 1},
        {{2026, 3, 4}, 2}, {{2026, 3, 5}, 3}, {{2026, 12, 6}, 11}, {{2026, 12, 7}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.date.year << '-' << c.date.month << '-' << c.date.day);
        auto t = TablesFor(c.date.year);
        EXPECT_EQ(SolarMonthOf(*t, c.date), c.branch);
    }
}

// Every day of the calendar against a plain count: the place in the cycle by counting the days
// one by one from 2024-01-01 (甲子), the solar month from the year's table, whose entries
// 22, 24, … 46 are the 節 from 大雪 of the year before (子月) to 大雪 of the year (子月).
TEST(Kanshi, EveryDayAgreesWithAPlainCount)
{
    constexpr DateTriple kFirst{1600, 1, 1}, kKnown{2024, 1, 1};
    int daysToKnown = 0;
    for (DateTriple d = kFirst; Before(d, kKnown); d = PlainNextDay(d))
        ++daysToKnown;
    int place = ((-daysToKnown) % 60 + 60) % 60;
    int wrongPlaces = 0, wrongMonths = 0;
    DateTriple d = kFirst;
    for (int year = 1600; year <= 2999; ++year) {
        const auto tables = TablesFor(year);
        int term = 22;  // the last 節 on or before the day
        for (; d.year == year; d = PlainNextDay(d), place = (place + 1) % 60) {
            while (term < 46 && !Before(d, tables->m_solarTermDates.At(term + 2)))
                term += 2;
            const int branch = (term - 22) / 2 % 12;
            if (KanshiOf(d) != place && ++wrongPlaces <= 5)
                ADD_FAILURE() << d.year << '-' << d.month << '-' << d.day << " place " << KanshiOf(d);
            if (SolarMonthOf(*tables, d) != branch && ++wrongMonths <= 5)
                ADD_FAILURE() << d.year << '-' << d.month << '-' << d.day << " solar month " << SolarMonthOf(*tables, d)
                              << ", the table's " << branch;
        }
    }
    EXPECT_EQ(wrongPlaces, 0);
    EXPECT_EQ(wrongMonths, 0);
    EXPECT_EQ(d.year, 3000);
}

}  // namespace

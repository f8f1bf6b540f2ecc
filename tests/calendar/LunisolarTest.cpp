#include "support/FakeHost.h"
#include "support/YearFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct OldDateCase {
    DateTriple date;
    OldDate old;
};

// The query and the function that leaves its answer in m_oldMonth and m_oldDay.
void ExpectOldDates(int year, const std::vector<OldDateCase>& cases)
{
    auto t = TablesFor(year);
    for (const auto& c : cases) {
        const DateTriple& d = c.date;
        const OldDate old = t->OldDateOf(d);
        EXPECT_EQ(old.month, c.old.month) << d.year << '-' << d.month << '-' << d.day;
        EXPECT_EQ(old.day, c.old.day) << d.year << '-' << d.month << '-' << d.day;
        EXPECT_EQ(old.Leap(), c.old.month < 0);
        t->ConvertToOldDate(d.year, d.month, d.day);
        EXPECT_EQ(t->m_oldMonth, c.old.month) << d.year << '-' << d.month << '-' << d.day;
        EXPECT_EQ(t->m_oldDay, c.old.day) << d.year << '-' << d.month << '-' << d.day;
    }
}

// Old dates from the lunisolar rules on the new moons and terms above. 閏2月 2023 (from 3-22)
// and 閏4月 2020 (from 5-23) are those of published old-calendar tables; the 閏12月 of 1775/76
// and 1889/90 is what the rules give for those years.
TEST(Lunisolar, ConvertsWithLeapMonths)
{
    ExpectOldDates(2023, {{{2023, 1, 1}, {12, 10}},
                          {{2023, 1, 22}, {1, 1}},
                          {{2023, 3, 21}, {2, 30}},
                          {{2023, 3, 22}, {-2, 1}},
                          {{2023, 4, 19}, {-2, 29}},
                          {{2023, 4, 20}, {3, 1}},
                          {{2023, 12, 31}, {11, 19}}});
    ExpectOldDates(
        2024, {{{2024, 1, 1}, {11, 20}}, {{2024, 2, 9}, {12, 30}}, {{2024, 2, 10}, {1, 1}}, {{2024, 12, 31}, {12, 1}}});
    ExpectOldDates(2020, {{{2020, 5, 22}, {4, 30}}, {{2020, 5, 23}, {-4, 1}}, {{2020, 6, 21}, {5, 1}}});
    ExpectOldDates(1776, {{{1776, 1, 21}, {-12, 1}}, {{1776, 2, 19}, {1, 1}}});
    ExpectOldDates(1890, {{{1890, 1, 21}, {-12, 1}}});
}

// 2033/34, where the rules alone leave the months in doubt: the calendar's fix puts the leap
// month after the 11th (閏11月 from 2033-12-22), the reading most published tables adopt.
TEST(Lunisolar, FixedYears2033And2034)
{
    ExpectOldDates(2033, {{{2033, 1, 1}, {12, 1}},
                          {{2033, 1, 31}, {1, 1}},
                          {{2033, 11, 22}, {11, 1}},
                          {{2033, 12, 21}, {11, 30}},
                          {{2033, 12, 22}, {-11, 1}},
                          {{2033, 12, 31}, {-11, 10}},
                          // The week before the year and the days after the leap month.
                          {{2032, 12, 26}, {11, 24}},
                          {{2034, 1, 20}, {12, 1}}});
    ExpectOldDates(2034, {{{2034, 1, 1}, {-11, 11}},
                          {{2034, 1, 20}, {12, 1}},
                          {{2034, 2, 19}, {1, 1}},
                          {{2033, 12, 26}, {-11, 5}},
                          {{2034, 12, 31}, {11, 21}},
                          // The new moon of 2035-01-10 00:02 JST, which the series put on the 9th.
                          {{2035, 1, 9}, {11, 30}},
                          {{2035, 1, 10}, {12, 1}}});
}

TEST(Lunisolar, MonthNumbers)
{
    auto t2024 = TablesFor(2024);
    for (int n = 0; n < 36; ++n)
        EXPECT_EQ(t2024->m_lunarMonthNumbers[n], n >= 11 && n <= 26 ? n : 99) << n;
    ExpectDate(t2024->m_newMoonDates.At(11), 2023, 12, 13);
    ExpectDate(t2024->m_newMoonDates.At(26), 2025, 2, 28);

    auto t2023 = TablesFor(2023);
    const int expected2023[] = {11, 12, 13, 14, -14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    for (int n = 0; n < 36; ++n) {
        const int want = n >= 11 && n <= 27 ? expected2023[n - 11] : 99;
        EXPECT_EQ(t2023->m_lunarMonthNumbers[n], want) << n;
    }
    ExpectDate(t2023->m_newMoonDates.At(15), 2023, 3, 22);
}

// Years whose winter-solstice and vernal-equinox months are two lunations apart: the one
// lunation between takes month 1 and month 12 is skipped.
TEST(Lunisolar, TwoLunationWindowGetsMonthOne)
{
    for (int year : {1700, 2224, 2558, 2577, 2710, 2797, 2892, 2949, 2987}) {
        auto t = TablesFor(year);
        int solsticeMonth = -1;
        for (int n = 0; n < 36; ++n) {
            if (t->m_lunarMonthNumbers[n] == 11) {
                solsticeMonth = n;
                break;
            }
        }
        ASSERT_GE(solsticeMonth, 0) << year;
        EXPECT_EQ(t->m_lunarMonthNumbers[solsticeMonth + 1], 13) << year;
        EXPECT_EQ(t->m_lunarMonthNumbers[solsticeMonth + 2], 14) << year;
    }
}

TEST(Lunisolar, InconsistentTableIsFatal)
{
    FakeHost host;
    auto t = TablesFor(2024);
    // A solstice before the lunation the search starts from cannot be numbered.
    t->m_solarTermDates.Set(23, {2023, 1, 1});
    try {
        t->NumberLunarMonths();
        FAIL() << "no fatal message";
    } catch (const FatalCalled& fatal) {
        EXPECT_EQ(fatal.message, "旧暦計算エラー");
    }
}

TEST(Rokuyo, IndexFromOldDate)
{
    const struct {
        int month, day, index;
    } cases[] = {
        {1, 1, 0}, {2, 1, 1}, {1, 2, 1}, {-4, 10, 0}, {12, 30, 4}, {-12, 1, 5}, {0, 5, -1}, {13, 1, -1},
    };
    CYearTables t;
    for (const auto& c : cases) {
        t.m_oldMonth = c.month;
        t.m_oldDay = c.day;
        EXPECT_EQ(t.RokuyoIndex(), c.index) << c.month << '/' << c.day;
        EXPECT_EQ(RokuyoOf({c.month, c.day}), c.index) << c.month << '/' << c.day;
    }
}

}  // namespace

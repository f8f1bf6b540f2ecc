#include "support/YearFixture.h"

#include <gtest/gtest.h>

namespace {

// Every date from 1600 to 2999 converts, with its own year's tables, to a real old month and
// day, and the old day runs on by one except on the first day of a month.
TEST(Sweep, EveryDateConvertsToARealOldDate)
{
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        auto t = TablesFor(year);
        DateTriple date{year, 1, 1};
        int previousDay = 0;
        while (date.year == year) {
            t->ConvertToOldDate(date.year, date.month, date.day);
            const int month = t->m_oldMonth < 0 ? -t->m_oldMonth : t->m_oldMonth;
            ASSERT_GE(month, 1) << year << '-' << date.month << '-' << date.day;
            ASSERT_LE(month, 12) << year << '-' << date.month << '-' << date.day;
            ASSERT_GE(t->m_oldDay, 1) << year << '-' << date.month << '-' << date.day;
            ASSERT_LE(t->m_oldDay, 30) << year << '-' << date.month << '-' << date.day;
            if (t->m_oldDay != 1 && previousDay != 0) {
                ASSERT_EQ(t->m_oldDay, previousDay + 1) << year << '-' << date.month << '-' << date.day;
            }
            const int rokuyo = t->RokuyoIndex();
            ASSERT_GE(rokuyo, 0);
            ASSERT_LE(rokuyo, 5);
            previousDay = t->m_oldDay;
            date = AddDays(date, 1);
        }
    }
}

// The week view converts the days around the year too.
TEST(Sweep, WeekAroundTheYearConverts)
{
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        auto t = TablesFor(year);
        for (int offset = -6; offset <= 6; ++offset) {
            const DateTriple date = AddDays({offset < 0 ? year : year + 1, 1, 1}, offset < 0 ? offset : offset - 1);
            t->ConvertToOldDate(date.year, date.month, date.day);
            const int month = t->m_oldMonth < 0 ? -t->m_oldMonth : t->m_oldMonth;
            ASSERT_GE(month, 1) << year << ' ' << offset;
            ASSERT_LE(month, 12) << year << ' ' << offset;
        }
    }
}

}  // namespace

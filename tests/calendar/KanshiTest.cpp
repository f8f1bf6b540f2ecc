#include "calendar/Kanshi.h"

#include "support/YearFixture.h"

#include <gtest/gtest.h>

namespace {

// The day's sign as almanacs print it (CP932 names compared as UTF-8 literals' bytes).
TEST(Kanshi, PublishedDays)
{
    const struct {
        DateTriple date;
        Cp932Literal<7> name;
    } cases[] = {
        {{2024, 1, 1}, Cp932Literal{"甲子"}},   {{2000, 1, 1}, Cp932Literal{"戊午"}},
        {{2026, 1, 1}, Cp932Literal{"乙亥"}},   {{2026, 2, 19}, Cp932Literal{"甲子"}},
        {{2026, 12, 31}, Cp932Literal{"己卯"}}, {{1970, 1, 1}, Cp932Literal{"辛巳"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.utf8());
        EXPECT_EQ(KanshiName(KanshiOf(c.date)), c.name.view());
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

}  // namespace

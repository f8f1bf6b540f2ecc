#include "viewmodel/DisplayCursor.h"

#include "support/DateText.h"

#include <gtest/gtest.h>

namespace {

constexpr DateTriple kToday{2024, 3, 15};

// Only real dates of the calendar's years are shown; a refused one leaves the date as it was.
TEST(DisplayCursor, ShowsOnlyRealDatesOfTheSupportedYears)
{
    const struct {
        DateTriple date;
        bool accepted;
    } cases[] = {
        {{2008, 2, 29}, true},  {{2009, 2, 29}, false}, {{1599, 12, 31}, false}, {{3000, 1, 1}, false},
        {{1600, 1, 1}, true},   {{2999, 12, 31}, true}, {{2009, 13, 1}, false},  {{2009, 0, 1}, false},
        {{2009, 4, 31}, false}, {{2009, 4, 0}, false},
    };
    DisplayCursor cursor;
    for (const auto& k : cases) {
        ASSERT_TRUE(cursor.Show({2024, 5, 6}, kToday));
        EXPECT_EQ(cursor.Show(k.date, kToday), k.accepted) << DateText(k.date);
        EXPECT_EQ(DateText(cursor.Displayed()), k.accepted ? DateText(k.date) : "2024-5-6");
    }
}

// The compact modes show today whatever is asked; back in full mode any date.
TEST(DisplayCursor, CompactModesShowToday)
{
    DisplayCursor cursor;
    for (const int mode : {int{ModeWeek}, int{ModeMonth}, 7}) {
        cursor.SetMode(mode);
        ASSERT_TRUE(cursor.Show({2010, 1, 2}, kToday));
        EXPECT_EQ(DateText(cursor.Displayed()), "2024-3-15") << mode;
    }
    cursor.SetMode(ModeFull);
    ASSERT_TRUE(cursor.Show({2010, 1, 2}, kToday));
    EXPECT_EQ(DateText(cursor.Displayed()), "2010-1-2");
}

}  // namespace

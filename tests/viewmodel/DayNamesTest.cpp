#include "support/DocumentFixture.h"
#include "viewmodel/DayGridModel.h"
#include "viewmodel/DayNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// June 2009: the old fifth month began on May 24, its leap month on June 23.
class DayNamesTest : public DocumentTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 15, 1};
        doc = Open({.holidays = "テストの日 ( 2000 - 3000 ) / 6/24\n"});
    }
    std::unique_ptr<CTavrineDoc> doc;
};

TEST_F(DayNamesTest, CellsSayDateWeekdayMarksHolidayAndSixDayLabel)
{
    const DateTriple shown{2009, 6, 23};
    const CCalendar& c = doc->Query().Seen(shown);
    const DayGrid grid = FillDayGrid(c, shown);
    const struct {
        int cell;
        const char* name;
    } cases[] = {
        {0, "5月31日 日曜日 前月 赤口"},         // the month before
        {15, "6月15日 月曜日 今日 先負"},        // today
        {22, "6月22日 月曜日 仏滅"},             // the last day of an old month
        {23, "6月23日 火曜日 表示中 大安"},      // the displayed day, a leap month's first
        {24, "6月24日 水曜日 テストの日 赤口"},  // a holiday
        {31, "7月1日 水曜日 翌月 先勝"},         // the month after
    };
    for (const auto& k : cases)
        EXPECT_EQ(grid[static_cast<std::size_t>(k.cell)].name, k.name) << k.cell;

    const WeekRow week = FillWeekCells(c, shown);
    EXPECT_EQ(week[2].name, "6月23日 火曜日 大安");
    EXPECT_EQ(week[3].name, "6月24日 水曜日 テストの日 赤口");
}

}  // namespace

#include "support/DateText.h"
#include "support/DocumentFixture.h"
#include "viewmodel/DayGridModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Cells as "day tone mark" words, one line per row: the day of month, negative for another
// month's; tone r(ed) b(lue) k (black) g(reen, other month); mark # displayed day, @ today.
std::string Render(const DayGrid& grid)
{
    static constexpr char kTones[] = "rbkg";
    std::string out;
    for (int i = 0; i < kGridRows * kGridColumns; ++i) {
        const DayCell& cell = grid[static_cast<std::size_t>(i)];
        out += std::to_string(cell.otherMonth ? -cell.date.day : cell.date.day) + kTones[static_cast<int>(cell.tone)];
        out += cell.mark == CellMark::DisplayedDay ? "#" : cell.mark == CellMark::Today ? "@" : "";
        out += i % kGridColumns == kGridColumns - 1 ? "\n" : " ";
    }
    return out;
}

class DayGridTest : public DocumentTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 2, 20, 5};
        doc = Open({.holidays = "元日 ( 1948 - 3000 ) / 1/1\n"
                                "建国記念の日 ( 1967 - 3000 ) / 2/11\n"
                                "昭和の日 ( 2007 - 3000 ) / 4/29\n"
                                "土曜の休日 ( 2000 - 3000 ) / 8/15\n"});
    }
    const DayGrid& Show(int y, int m, int d)
    {
        grid = FillDayGrid(doc->Query().Seen({y, m, d}), {y, m, d});
        return grid;
    }
    std::unique_ptr<CTavrineDoc> doc;
    DayGrid grid;
};

TEST_F(DayGridTest, MonthsFillSixWeeksWithTheirNeighbours)
{
    const struct {
        DateTriple displayed;
        const char* grid;
    } cases[] = {
        // The 1st on a Sunday: no day of January; the displayed day and today in one month.
        {{2009, 2, 11},
         "1r 2k 3k 4k 5k 6k 7b\n"
         "8r 9k 10k 11r# 12k 13k 14b\n"
         "15r 16k 17k 18k 19k 20k@ 21b\n"
         "22r 23k 24k 25k 26k 27k 28b\n"
         "-1g -2g -3g -4g -5g -6g -7g\n"
         "-8g -9g -10g -11g -12g -13g -14g\n"},
        // A 31-day month from a Saturday; a holiday on a Saturday is red.
        {{2009, 8, 31},
         "-26g -27g -28g -29g -30g -31g 1b\n"
         "2r 3k 4k 5k 6k 7k 8b\n"
         "9r 10k 11k 12k 13k 14k 15r\n"
         "16r 17k 18k 19k 20k 21k 22b\n"
         "23r 24k 25k 26k 27k 28k 29b\n"
         "30r 31k# -1g -2g -3g -4g -5g\n"},
        // January begins with December of the year before.
        {{2010, 1, 1},
         "-27g -28g -29g -30g -31g 1r# 2b\n"
         "3r 4k 5k 6k 7k 8k 9b\n"
         "10r 11k 12k 13k 14k 15k 16b\n"
         "17r 18k 19k 20k 21k 22k 23b\n"
         "24r 25k 26k 27k 28k 29k 30b\n"
         "31r -1g -2g -3g -4g -5g -6g\n"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Render(Show(k.displayed.year, k.displayed.month, k.displayed.day)), k.grid) << k.displayed.month;
}

// Each cell carries its full date: the day after the cell before it, across months and years,
// and "other month" exactly for the days outside the displayed month.
TEST_F(DayGridTest, CellsCarryTheirDates)
{
    const struct {
        DateTriple displayed;
        DateTriple first, last;
    } cases[] = {
        {{2009, 2, 11}, {2009, 2, 1}, {2009, 3, 14}},  {{2009, 8, 31}, {2009, 7, 26}, {2009, 9, 5}},
        {{2010, 1, 1}, {2009, 12, 27}, {2010, 2, 6}},  {{2010, 12, 15}, {2010, 11, 28}, {2011, 1, 8}},
        {{2012, 2, 29}, {2012, 1, 29}, {2012, 3, 10}}, {{1600, 1, 1}, {1599, 12, 26}, {1600, 2, 5}},
    };
    for (const auto& k : cases) {
        Show(k.displayed.year, k.displayed.month, k.displayed.day);
        EXPECT_EQ(DateText(grid.front().date), DateText(k.first)) << DateText(k.displayed);
        EXPECT_EQ(DateText(grid.back().date), DateText(k.last)) << DateText(k.displayed);
        for (std::size_t i = 0; i < grid.size(); ++i) {
            const DayCell& cell = grid[i];
            if (i > 0) {
                EXPECT_EQ(DateText(cell.date), DateText(AddDays(grid[i - 1].date, 1))) << i;
            }
            const bool inMonth = cell.date.year == k.displayed.year && cell.date.month == k.displayed.month;
            EXPECT_EQ(cell.otherMonth, !inMonth) << i;
        }
    }
}

TEST_F(DayGridTest, TodayDisplayedShowsOnlyTheTodayMark)
{
    Show(2009, 2, 20);
    EXPECT_EQ(Render(grid).find('#'), std::string::npos);
    const DayCell& today = grid[19];
    EXPECT_EQ(today.mark, CellMark::Today);
    EXPECT_EQ(today.style, (TextStyle{{20, 20, 20}, true, {255, 255, 180}}));
}

TEST_F(DayGridTest, TextsAndColours)
{
    Show(2009, 8, 31);
    EXPECT_EQ(grid[0].text, "26");
    EXPECT_EQ(grid[0].style, (TextStyle{{20, 100, 20}, true, {220, 225, 230}}));
    EXPECT_EQ(grid[6].text, " 1");
    EXPECT_EQ(grid[6].style, (TextStyle{{20, 20, 250}, true, {235, 240, 245}}));
    EXPECT_EQ(grid[20].style, (TextStyle{{250, 20, 20}, true, {235, 240, 245}}));  // the Saturday holiday
    EXPECT_EQ(grid[36].style.background, (Rgb{180, 255, 255}));                    // displayed, not today
    EXPECT_EQ(grid[41].text, " 5");
}

// Week cells "%2d" and the six-day label, red, blue or black; the lookups use the displayed
// year's holidays; the today mark follows the day of month alone.
TEST_F(DayGridTest, WeekRow)
{
    const struct {
        DateTriple displayed;
        LocalDate today;
        const char* cells;
    } cases[] = {
        // April 29 is looked up as a day of April; May 2 is a Saturday.
        {{2009, 5, 1}, {2009, 5, 1, 5}, "26大安r 27赤口k 28先勝k 29友引r 30先負k  1仏滅k@  2大安b"},
        // Across the year: January 1 is red by the holidays of 2009.
        {{2009, 12, 31}, {2009, 12, 31, 4}, "27仏滅r 28大安k 29赤口k 30先勝k 31友引k@  1先負r  2仏滅b"},
        // Only the day of month is compared with today's.
        {{2009, 5, 1}, {2009, 6, 28, 0}, "26大安r 27赤口k 28先勝k@ 29友引r 30先負k  1仏滅k  2大安b"},
    };
    for (const auto& k : cases) {
        host.today = k.today;
        doc->ReadToday();
        const WeekRow row = FillWeekCells(doc->Query().Seen(k.displayed), k.displayed);
        std::string cells;
        for (const WeekCell& cell : row) {
            cells += (cells.empty() ? "" : " ") + cell.text + "rbk"[static_cast<int>(cell.tone)];
            cells += cell.today ? "@" : "";
            EXPECT_EQ(cell.style.background, cell.today ? kTodayBackground : kWeekCellStyles[0].background);
        }
        EXPECT_EQ(cells, k.cells) << k.displayed.month << '/' << k.displayed.day;
    }
    const WeekRow row = FillWeekCells(doc->Query().Seen({2009, 12, 31}), {2009, 12, 31});
    EXPECT_EQ(row[6].date.year, 2010);
    EXPECT_EQ(row[6].date.month, 1);
    EXPECT_EQ(row[6].date.day, 2);
}

}  // namespace

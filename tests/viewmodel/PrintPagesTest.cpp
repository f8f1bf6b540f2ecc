#include "support/DocumentFixture.h"
#include "viewmodel/PrintPages.h"
#include "viewmodel/ViewNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The shipped definition files, and appointments of the test's own.
class PrintPagesTest : public DocumentTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"元号.Def", "祝日.Def", "暦日.Def", "暦注.Def", "Usr.Def"}) {
            std::ifstream file(std::string(TAVRINE_DATA_DIR) + name, std::ios::binary);
            bytesOf[name] = {std::istreambuf_iterator<char>(file), {}};
            ASSERT_FALSE(bytesOf[name].empty()) << name;
        }
        host.today = {2026, 12, 1, 2};
        doc = Open({.schedule = "歯医者 2027/01/08 1\n会議 2033/12/22 1\n"});
    }
    std::unique_ptr<CTavrineDoc> doc;
};

// "rank:text" of each line, in UTF-8.
std::vector<std::string> Lines(const PrintDay& day)
{
    static const char* const kRanks[] = {"holiday", "old", "almanac", "moon", "user", "selected", "appointment"};
    std::vector<std::string> out;
    for (const PrintLine& line : day.lines)
        out.push_back(std::string(kRanks[static_cast<int>(line.rank)]) + ":" + line.text);
    return out;
}

const PrintDay& DayOfPage(const MonthPage& page, int day)
{
    for (const auto& cell : page.cells) {
        if (cell && cell->date.day == day)
            return *cell;
    }
    throw std::logic_error("no such day");
}

TEST_F(PrintPagesTest, WeeksStartOnSundayOrMonday)
{
    const struct {
        int year, month;
        bool monday;
        int rows;
        int firstCell;  // where the 1st lies
        const char* headings;
    } cases[] = {
        // The 1st a Sunday and 28 days: four weeks exactly, or five from Monday.
        {2026, 2, false, 4, 0, "日月火水木金土"},
        {2026, 2, true, 5, 6, "月火水木金土日"},
        // The 1st a Saturday and 31 days: six weeks.
        {2009, 8, false, 6, 6, "日月火水木金土"},
        {2009, 8, true, 6, 5, "月火水木金土日"},
        // The 1st a Friday: six from Sunday, five from Monday.
        {2027, 1, false, 6, 5, "日月火水木金土"},
        {2027, 1, true, 5, 4, "月火水木金土日"},
        // The 1st a Monday.
        {2027, 11, true, 5, 0, "月火水木金土日"},
    };
    for (const auto& k : cases) {
        const MonthPage page = BuildMonthPage(doc->Query(), k.year, k.month, {.mondayFirst = k.monday});
        SCOPED_TRACE(std::to_string(k.year) + "-" + std::to_string(k.month) + (k.monday ? " Monday" : " Sunday"));
        EXPECT_EQ(page.rows, k.rows);
        ASSERT_EQ(page.cells.size(), static_cast<std::size_t>(k.rows * 7));
        std::string headings;
        for (const WeekdayHeading& h : page.weekdays)
            headings += h.text;
        EXPECT_EQ(headings, k.headings);
        // The days follow one another from the 1st; the cells before and after stay empty.
        const int length = DaysInMonth(k.year, k.month);
        for (int i = 0; i < static_cast<int>(page.cells.size()); ++i) {
            const auto& cell = page.cells[static_cast<std::size_t>(i)];
            const int day = i - k.firstCell + 1;
            ASSERT_EQ(cell.has_value(), day >= 1 && day <= length) << i;
            if (cell) {
                EXPECT_EQ(DayNumber(cell->date), DayNumber(k.year, k.month, day));
            }
        }
        // The year page lays each month out the same way.
        const YearPage year = BuildYearPage(doc->Query(), k.year, {.mondayFirst = k.monday});
        const YearMonth& small = year.months[static_cast<std::size_t>(k.month - 1)];
        EXPECT_EQ(small.rows, k.rows);
        ASSERT_TRUE(small.cells[static_cast<std::size_t>(k.firstCell)].has_value());
        EXPECT_EQ(small.cells[static_cast<std::size_t>(k.firstCell)]->date.day, 1);
    }
}

TEST_F(PrintPagesTest, HeadersNameTheEraYearAndMonth)
{
    const struct {
        int year, month;
        const char* yearLine;
        const char* monthLine;
    } cases[] = {
        {2027, 1, "2027 / 令和9年 / 未年", "1月 睦月"},
        {2027, 6, "2027 / 令和9年 / 未年", "6月 水無月"},
        {2019, 4, "2019 / 平成31年 / 亥年", "4月 卯月"},
        {2019, 5, "2019 / 令和1年 / 亥年", "5月 皐月"},
        // The era changes within the month: both years.
        {1989, 1, "1989 / 昭和64年・平成1年 / 巳年", "1月 睦月"},
    };
    for (const auto& k : cases) {
        const MonthPage page = BuildMonthPage(doc->Query(), k.year, k.month, {});
        EXPECT_EQ(page.yearLine, k.yearLine);
        EXPECT_EQ(page.monthLine, k.monthLine);
    }
    EXPECT_EQ(BuildYearPage(doc->Query(), 2019, {}).yearLine, "2019 / 平成31年・令和1年 / 亥年");
    EXPECT_EQ(BuildYearPage(doc->Query(), 2027, {}).months[9].title, "10月 神無月");
}

TEST_F(PrintPagesTest, CellLinesComeInRankOrder)
{
    const struct {
        int year, month, day;
        PrintOptions options;
        CellTone tone;
        const char* rokuyo;
        std::vector<std::string> lines;
    } cases[] = {
        {2027, 1, 1, {}, CellTone::Red, "仏滅", {"holiday:元日"}},
        // The holiday first, then the almanac day.
        {2027, 1, 11, {}, CellTone::Red, "先負", {"holiday:成人の日", "almanac:鏡開き"}},
        {2027, 1, 5, {}, CellTone::Black, "友引", {"almanac:小寒"}},
        {2027, 1, 9, {}, CellTone::Blue, "先勝", {}},
        {2027, 1, 10, {}, CellTone::Red, "友引", {}},
        // The old month's first day and the new moon; the appointment only when asked.
        {2027, 1, 8, {}, CellTone::Black, "赤口", {"old:旧12月1日", "moon:新月"}},
        {2027,
         1,
         8,
         {.appointments = true},
         CellTone::Black,
         "赤口",
         {"old:旧12月1日", "moon:新月", "appointment:歯医者"}},
        {2027, 1, 22, {}, CellTone::Black, "友引", {"moon:満月"}},
        // A leap month; the selected days only with the layer.
        {2033, 12, 22, {}, CellTone::Black, "大安", {"old:旧閏11月1日", "moon:新月"}},
        {2033,
         12,
         22,
         {.koyomi = true, .appointments = true},
         CellTone::Black,
         "大安",
         {"old:旧閏11月1日", "moon:新月", "selected:天一天上", "appointment:会議"}},
        // The old date outranks the solar term.
        {2033, 11, 22, {}, CellTone::Black, "大安", {"old:旧11月1日", "almanac:小雪", "moon:新月"}},
    };
    for (const auto& k : cases) {
        const MonthPage page = BuildMonthPage(doc->Query(), k.year, k.month, k.options);
        const PrintDay& day = DayOfPage(page, k.day);
        SCOPED_TRACE(std::to_string(k.year) + "-" + std::to_string(k.month) + "-" + std::to_string(k.day));
        EXPECT_EQ(day.number, std::to_string(k.day));
        EXPECT_EQ(day.tone, k.tone);
        EXPECT_EQ(day.rokuyo, k.rokuyo);
        EXPECT_EQ(Lines(day), k.lines);
        for (const PrintLine& line : day.lines)
            EXPECT_EQ(line.moonPhase >= 0, line.rank == PrintLineRank::MoonPhase);
    }
}

// Every day's six-day label is the day query's, whichever weekday starts the week.
TEST_F(PrintPagesTest, SixDayLabelsFollowTheDayQuery)
{
    for (bool monday : {false, true}) {
        for (int month = 1; month <= 12; ++month) {
            const MonthPage page = BuildMonthPage(doc->Query(), 2033, month, {.mondayFirst = monday});
            int seen = 0;
            for (const auto& cell : page.cells) {
                if (!cell)
                    continue;
                ++seen;
                const DayFacts facts = doc->Query().Facts(cell->date, cell->date);
                EXPECT_EQ(cell->rokuyo, RokuyoName(facts.rokuyo)) << month << "-" << cell->date.day;
            }
            EXPECT_EQ(seen, DaysInMonth(2033, month));
        }
    }
}

TEST_F(PrintPagesTest, YearPageMarksHolidaysAndListsThem)
{
    const YearPage page = BuildYearPage(doc->Query(), 2027, {});
    std::vector<std::string> legend;
    for (const LegendEntry& e : page.legend)
        legend.push_back(e.text);
    ASSERT_GE(legend.size(), 4u);
    EXPECT_EQ(legend[0], "日曜・祝日");
    EXPECT_EQ(legend[1], "土曜");
    EXPECT_EQ(legend[2], "1/1 元日");
    EXPECT_EQ(legend[3], "1/11 成人の日");
    EXPECT_EQ(legend.back(), "11/23 勤労感謝の日");
    // Holidays red; a Saturday blue unless a holiday; weekdays black.
    const auto tone = [&page](int month, int day) {
        for (const auto& cell : page.months[static_cast<std::size_t>(month - 1)].cells) {
            if (cell && cell->date.day == day)
                return cell->tone;
        }
        return CellTone::OtherMonth;
    };
    EXPECT_EQ(tone(1, 1), CellTone::Red);      // 元日, a Friday
    EXPECT_EQ(tone(1, 2), CellTone::Blue);     // a Saturday
    EXPECT_EQ(tone(1, 4), CellTone::Black);    // a Monday
    EXPECT_EQ(tone(1, 11), CellTone::Red);     // 成人の日, a Monday
    EXPECT_EQ(tone(7, 19), CellTone::Red);     // 海の日
    EXPECT_EQ(tone(12, 31), CellTone::Black);  // a Friday
    // Each listed holiday is red in its month.
    for (std::size_t i = 2; i < legend.size(); ++i) {
        int month = 0, day = 0;
        ASSERT_EQ(std::sscanf(legend[i].c_str(), "%d/%d", &month, &day), 2) << legend[i];
        EXPECT_EQ(tone(month, day), CellTone::Red) << legend[i];
    }
    EXPECT_EQ(legend.size(), 2u + 17u);  // 2027: sixteen holidays and the substitute of 3/22
}

}  // namespace

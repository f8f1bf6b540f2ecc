#include "support/DocumentFixture.h"
#include "viewmodel/CalendarViewModel.h"
#include "viewmodel/EventKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Rows(const std::vector<EventRow>& rows)
{
    std::vector<std::string> out;
    for (const EventRow& r : rows)
        out.push_back(r.text + " " + std::to_string(r.event.kind) + " " + std::to_string(r.event.index));
    return out;
}

std::vector<std::string> Rows(const std::vector<ScheduleRow>& rows)
{
    std::vector<std::string> out;
    for (const ScheduleRow& r : rows)
        out.push_back(r.dayText + "|" + r.text + " " + std::to_string(r.event.kind) + " " +
                      std::to_string(r.event.index));
    return out;
}

TEST_F(DocumentTest, InformationLines)
{
    auto doc = Open({});
    const struct {
        DateTriple date;
        const char* header;
        const char* japanese;
        const char* oldDate;
        const char* moon;
    } cases[] = {
        // A leap month: "閏" and the month as a positive number.
        {{2009, 7, 1}, " 2009 / 平成21年 7月", " 丑年  文月 ", " 旧 閏 5月 9日 先勝", " 月齢:8.3"},
        // A full moon: the phase follows the number directly.
        {{2009, 2, 9}, " 2009 / 平成21年 2月", " 丑年  如月 ", " 旧  1月15日 先負", " 月齢:13.8[満月]"},
        {{2016, 6, 10}, " 2016 / 平成28年 6月", " 申年 水無月", " 旧  5月 6日 仏滅", " 月齢:5.0"},
        // The first era year is the number 1; a first quarter.
        {{2019, 6, 10}, " 2019 / 令和 1年 6月", " 亥年 水無月", " 旧  5月 8日 赤口", " 月齢:6.7[上弦]"},
    };
    for (const auto& k : cases) {
        // Through the whole refresh: the week row must leave the displayed day's old date.
        const InfoPanel panel = RefreshView(doc->Query(), k.date).panel;
        EXPECT_EQ(panel.header, k.header);
        EXPECT_EQ(panel.japanese, k.japanese);
        EXPECT_EQ(panel.oldDate, k.oldDate);
        EXPECT_EQ(panel.moon, k.moon);
    }
}

TEST_F(DocumentTest, CaptionShowsToday)
{
    host.today = {2009, 2, 20, 5};
    auto doc = Open({});
    doc->Query().Facts({2010, 1, 1}, {2010, 1, 1});
    EXPECT_EQ(Caption(doc->m_calendar), "Tavrine [ 2009/ 2/20(金) ]");
}

TEST_F(DocumentTest, EventListHolidayFirstThenAlmanacThenUserDays)
{
    auto doc = Open({.holidays = "元日 ( 1948 - 3000 ) / 1/1\n"
                                 "二日 ( 2000 - 2010 ) / 1/2\n"
                                 "敬老の日 ( 2003 - 3000 ) / 9/Mon3\n"
                                 "秋分の日 ( 1948 - 3000 ) / Deg180\n",
                     .almanac = "秋分 Deg180\n始め 1/2\n",
                     .user = "他の日 2000 / 3/3 0\n私の日 2000 / 1/2 1\n"});
    const struct {
        DateTriple date;
        std::vector<std::string> rows;
    } cases[] = {
        // 2006-01-01 is a Sunday: the substitute falls on a day that is a holiday itself.
        {{2006, 1, 2}, {"二日 1 1", "始め 0 1", "私の日 3 1"}},
        {{2011, 1, 2}, {"始め 0 1", "私の日 3 1"}},
        {{2009, 9, 22}, {"国民の休日（三連休） 2 0"}},
        {{2009, 9, 23}, {"秋分の日 1 3", "秋分 0 0"}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Rows(DayEvents(doc->Query().Facts(k.date, k.date))), k.rows) << k.date.year;
    }
    EXPECT_EQ(doc->Query().Seen({2006, 1, 3}).FindExtraHoliday(1, 2), 0);  // the substitute the list left out
}

// Four weeks from the displayed day; an entry is listed within its weeks of notice only.
TEST_F(DocumentTest, ScheduleListWithinTheWeeksOfNotice)
{
    auto doc = Open({.user = "記念日 2000 / 6/20 2\n月末 2000 / 6/30 3\n無通知 2000 / 6/11 0\n",
                     .schedule = "二週間 2009/06/20 2\n"
                                 "十日後 2009/06/20 1\n"
                                 "過去 2009/06/09 4\n"
                                 "当日 2009/06/10 1\n"
                                 "七月 2009/07/07 4\n"
                                 "七月八日 2009/07/08 4\n"});
    const InfoPanel panel = FillInfoPanel(doc->Query(), {2009, 6, 10});
    const std::vector<std::string> expected = {
        " 10|当日 4 3",
        " 20|記念日 3 0",                                   // a user day before the schedule entry of the same index
        " 20|二週間 4 0", " 30|月末 3 1", "7/ 7|七月 4 4",  // another month's day shows its month
    };
    EXPECT_EQ(Rows(panel.schedules), expected);
    EXPECT_EQ(panel.schedules[4].day, 7);
    // The whole date with its weekday and the text, for a screen reader and the tooltip.
    EXPECT_EQ(panel.schedules[0].name, "6月10日 水曜日 当日");
    EXPECT_EQ(panel.schedules[4].name, "7月7日 火曜日 七月");

    // Across the year's end: December shows January's days as "1/ 5".
    auto next = Open({.schedule = "新年会 2010/01/05 2\n仕事納め 2009/12/28 1\n"});
    const InfoPanel december = FillInfoPanel(next->Query(), {2009, 12, 25});
    EXPECT_EQ(Rows(december.schedules), (std::vector<std::string>{" 28|仕事納め 4 1", "1/ 5|新年会 4 0"}));
    EXPECT_EQ(december.schedules[1].name, "1月5日 火曜日 新年会");
}

// The grid, the week row and the panel ask the day query, so any order of them shows the
// same; the week around a leap month and a lunar user day are the case the order once
// mattered for.
TEST_F(DocumentTest, FillsInAnyOrderShowTheSame)
{
    auto doc = Open({.almanac = "十五夜 旧8/15\n", .user = "旧盆 2000 / 旧7/15 1\n"});
    for (const DateTriple& d : {DateTriple{2009, 6, 24}, DateTriple{2009, 9, 3}, DateTriple{2009, 12, 31}}) {
        const DayQuery& query = doc->Query();
        const InfoPanel first = FillInfoPanel(query, d);
        const WeekRow week = FillWeekCells(query.Seen(d), d);
        const InfoPanel after = FillInfoPanel(query, d);
        const CalendarView view = RefreshView(query, d);
        for (const InfoPanel* panel : {&after, &view.panel}) {
            EXPECT_EQ(panel->oldDate, first.oldDate) << d.month << '-' << d.day;
            EXPECT_EQ(panel->moon, first.moon);
            EXPECT_EQ(Rows(panel->events), Rows(first.events));
            EXPECT_EQ(Rows(panel->schedules), Rows(first.schedules));
        }
        for (std::size_t i = 0; i < week.size(); ++i)
            EXPECT_EQ(view.week[i].text, week[i].text) << i;
    }
    // 2009-09-03 is 旧7/15: the panel of that day lists the lunar user day.
    EXPECT_EQ(Rows(FillInfoPanel(doc->Query(), {2009, 9, 3}).events), std::vector<std::string>{"旧盆 3 0"});
}

// The kinds' table orders a day's list, whatever order the events come in; an extra holiday
// between two holidays keeps the substitute's place and colour under words of its own.
TEST(EventKinds, OrderTheDayListAndNameTheExtraHolidays)
{
    DayFacts facts;
    for (EventKind kind : {KindUserDay, KindSelectedDay, KindSchedule, KindAlmanacDay, KindExtraHoliday}) {
        Event e;
        e.kind = kind;
        e.name = kind == KindExtraHoliday ? kInBetweenHolidayName.data() : "x";
        facts.events.push_back(e);
    }
    const auto kinds = [](const std::vector<EventRow>& rows) {
        std::vector<EventKind> out;
        for (const EventRow& r : rows)
            out.push_back(r.event.kind);
        return out;
    };
    EXPECT_EQ(kinds(DayEvents(facts, {.koyomi = true})),
              (std::vector<EventKind>{KindExtraHoliday, KindAlmanacDay, KindSelectedDay, KindUserDay}));
    EXPECT_EQ(kinds(DayEvents(facts)), (std::vector<EventKind>{KindExtraHoliday, KindAlmanacDay, KindUserDay}));

    Event extra;
    extra.kind = KindExtraHoliday;
    extra.name = kInBetweenHolidayName.data();
    EXPECT_EQ(FactsOf(extra).dumpKind, "between");
    EXPECT_EQ(FactsOf(extra).category, "国民の休日");
    EXPECT_EQ(FactsOf(extra).colour, FactsOf(KindExtraHoliday).colour);
    extra.name = kSubstituteHolidayName.data();
    EXPECT_EQ(FactsOf(extra).dumpKind, "substitute");
    EXPECT_EQ(FactsOf(extra).category, "振替休日");
}

}  // namespace

/*
 * Checks the two date calculations behind moving the displayed day, one driven by a command id and
 * one by an amount with a Japanese unit text. Both return whether they recognised the request and
 * write the result to their last argument. They differ at month ends: a command shortens the day
 * to fit the target month, while a distance lets the surplus days run on into the next month.
 * Neither is held to the calendar's years here, so a successful result may still be a date that
 * cannot be shown.
 */
#include "resources/Ids.h"
#include "support/DateText.h"
#include "support/TempFolder.h"
#include "viewmodel/Navigation.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(NavigateDate, MovesByTheTable)
{
    const struct {
        // The month commands are numbered in sequence from kShowJanuary, so adding 1 means
        // February; from 2009-3-30 the day is cut to 28.
        int command;
        DateTriple from;
        const char* to;
    } cases[] = {
        {ids::kNextDay, {2009, 12, 31}, "2010-1-1"},
        {ids::kPreviousDay, {2010, 1, 1}, "2009-12-31"},
        {ids::kPreviousDay, {2008, 3, 1}, "2008-2-29"},
        {ids::kNextDay, {2008, 2, 28}, "2008-2-29"},
        {ids::kNextWeek, {2009, 12, 28}, "2010-1-4"},
        {ids::kPreviousWeek, {2009, 3, 3}, "2009-2-24"},
        {ids::kPreviousWeek, {2010, 1, 5}, "2009-12-29"},
        {ids::kNextMonth, {2009, 1, 31}, "2009-2-28"},
        {ids::kNextMonth, {2008, 1, 31}, "2008-2-29"},
        {ids::kNextMonth, {2009, 12, 15}, "2010-1-15"},
        {ids::kPreviousMonth, {2010, 3, 31}, "2010-2-28"},
        {ids::kPreviousMonth, {2010, 1, 15}, "2009-12-15"},
        {ids::kNextYear, {2008, 2, 29}, "2009-2-28"},
        {ids::kPreviousYear, {2008, 2, 29}, "2007-2-28"},
        {ids::kNextYear, {2009, 6, 15}, "2010-6-15"},
        {ids::kShowJanuary + 1, {2009, 3, 30}, "2009-2-28"},
        {ids::kShowJanuary + 1, {2008, 3, 30}, "2008-2-29"},
        {ids::kShowJanuary, {2009, 3, 30}, "2009-1-30"},
        {ids::kShowDecember, {2009, 4, 30}, "2009-12-30"},
        // Past the calendar's ends: the document refuses these.
        {ids::kPreviousDay, {1600, 1, 1}, "1599-12-31"},
        {ids::kNextDay, {2999, 12, 31}, "3000-1-1"},
    };
    for (const auto& c : cases) {
        // Declared afresh for each row, so one row's result cannot stand in for the next.
        DateTriple to;
        ASSERT_TRUE(NavigateDate(c.command, c.from, to)) << c.command;
        EXPECT_EQ(DateText(to), c.to) << c.command << " from " << DateText(c.from);
    }
}

TEST(NavigateDate, TodayAndTheDialogsAreNoPlainMoves)
{
    DateTriple to;
    // Only the return value is checked; what a refused command leaves in the output is not settled
    // here.
    for (int command : {ids::kToday, ids::kDirectDate, ids::kIndirectDate, ids::kEraConvert, ids::kModeFull})
        EXPECT_FALSE(NavigateDate(command, {2009, 6, 15}, to)) << command;
}

TEST(MoveByDistance, EachUnitWithTheCarryOfNormalisation)
{
    const struct {
        DateTriple from;
        // A negative amount reverses the unit: -1 with "月後" gives the same day as 1 with "月前".
        int amount;
        const char* unit;
        const char* to;
    } cases[] = {
        {{2009, 1, 1}, 100, "日後", "2009-4-11"},
        {{2009, 1, 3}, 1, "週前", "2008-12-27"},
        {{2010, 3, 15}, 1, "月前", "2010-2-15"},
        {{2010, 3, 15}, -1, "月後", "2010-2-15"},
        {{2010, 3, 15}, -2, "日後", "2010-3-13"},
        {{2010, 3, 15}, 0, "年後", "2010-3-15"},
        {{2010, 3, 15}, 3, "日前", "2010-3-12"},
        {{2010, 3, 15}, 2, "週後", "2010-3-29"},
        {{2010, 3, 15}, 10, "年前", "2000-3-15"},
        // Month and year steps keep the day; the overflow is carried.
        {{2011, 1, 31}, 1, "月後", "2011-3-3"},
        {{2008, 1, 31}, 1, "月後", "2008-3-2"},
        {{2008, 2, 29}, 1, "年後", "2009-3-1"},
        {{2009, 1, 31}, 13, "月前", "2007-12-31"},
        // Amounts far beyond the calendar end outside it, without overflowing.
        {{2009, 6, 15}, INT_MAX, "日後", "0-1-1"},
        {{2009, 6, 15}, INT_MIN, "年後", "0-1-1"},
    };
    // For 2011-1-31 plus one month, February 31 is three days past the 28th, hence 2011-3-3; in
    // leap year 2008 it is two, hence 3-2.
    for (const auto& c : cases) {
        DateTriple to;
        ASSERT_TRUE(MoveByDistance(c.from, c.amount, c.unit, to)) << c.unit;
        EXPECT_EQ(DateText(to), c.to) << c.amount << c.unit << " from " << DateText(c.from);
    }
}

TEST(MoveByDistance, RefusesEveryOtherUnitText)
{
    // The unit must match exactly: a blank on either side, a missing direction or a doubled text
    // is refused.
    const std::string refused[] = {
        "",           "日", "日後 ", " 日後", "後日", "日後日", "ヶ月後",
        Sjis("日後"),  // CP932 bytes, not the text
    };
    for (const std::string& unit : refused) {
        // The preset date shows that a refusal leaves the caller's value untouched.
        DateTriple to{1, 2, 3};
        EXPECT_FALSE(MoveByDistance({2009, 6, 15}, 1, unit.c_str(), to)) << unit;
        EXPECT_EQ(DateText(to), "1-2-3");
    }
}

}  // namespace

#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

namespace {

using AlmanacTest = DocumentTest;
using UserDayTest = DocumentTest;

// Names of the almanac days that occur on a displayed date, in UTF-8.
std::string AlmanacOn(CTavrineDoc& doc, int y, int m, int d)
{
    return DocumentTest::NamesOn(doc, {y, m, d}, {y, m, d}, KindAlmanacDay);
}

// Whether user day `index` falls on a date, seen from the displayed date.
bool UserDayOn(const CTavrineDoc& doc, const DateTriple& displayed, int index, const DateTriple& date)
{
    for (const Event& e : doc.Query().Facts(displayed, date).events) {
        if (e.kind == KindUserDay && e.index == index)
            return true;
    }
    return false;
}

TEST_F(AlmanacTest, RulesAndNoteBlocks)
{
    auto doc = Open({.almanac = "{\n孤立したブロック\n}\n"
                                "節分 Deg315-1 ; 立春の前日\n"
                                "{\n立春の前日\n\n}\n"
                                "立春 Deg315\n"
                                "{\n   a b\n}\n{\n二つ目\n}\n"
                                "八十八夜 Deg315+87 余分\n"
                                "旧暦七夕 旧7/7\n"
                                "月例 0/15\n"
                                "名前だけ\n"
                                "{\n閉じない ブロック\n"});
    const CCalendar& c = doc->m_calendar;
    ASSERT_EQ(c.m_almanacCount, 6);
    EXPECT_EQ(c.m_almanacDays[0].note, "立春の前日\n\n");
    EXPECT_EQ(c.m_almanacDays[1].note, "a\n二つ目\n");
    EXPECT_EQ(c.m_almanacDays[2].expression, "Deg315+87");
    EXPECT_EQ(c.m_almanacDays[5].note, "閉じない\n");

    EXPECT_EQ(AlmanacOn(*doc, 2009, 2, 3), "節分");
    EXPECT_EQ(AlmanacOn(*doc, 2009, 2, 4), "立春");
    EXPECT_EQ(AlmanacOn(*doc, 2009, 5, 2), "八十八夜");
    // A year's almanac rules see it from its first day, whichever day is displayed: 0/15 is
    // January 15.
    EXPECT_EQ(AlmanacOn(*doc, 2009, 2, 15), "");
    EXPECT_EQ(AlmanacOn(*doc, 2009, 1, 15), "月例");
    EXPECT_EQ(AlmanacOn(*doc, 2009, 3, 15), "");
    // 旧7/7 of 2009 is August 26; a leap month never matches.
    EXPECT_EQ(AlmanacOn(*doc, 2009, 8, 26), "旧暦七夕");
    EXPECT_EQ(AlmanacOn(*doc, 2009, 7, 7), "");
}

TEST_F(AlmanacTest, LeapMonthNeverMatches)
{
    // 2023 has a leap second month from March 22: its 3rd day is 2023-03-24.
    auto doc = Open({.almanac = "旧二月三日 旧2/3\n"});
    EXPECT_EQ(AlmanacOn(*doc, 2023, 2, 22), "旧二月三日");
    EXPECT_EQ(AlmanacOn(*doc, 2023, 3, 24), "");
    EXPECT_EQ(doc->Query().Facts({2023, 3, 24}, {2023, 3, 24}).oldDate.month, -2);
}

TEST_F(UserDayTest, EntriesNoticeAndNotes)
{
    auto doc = Open({.user = "誕生日 2000 / 5/10 2\n"
                             "{\n花\n買う\n}\n"
                             "七週 2000 / 1/1 7\n"
                             "負 2000 / 1/1 -1\n"
                             "告知なし 2000 / 1/1\n"
                             "名前 / 1/1 0\n"});
    const CCalendar& c = doc->m_calendar;
    ASSERT_EQ(c.m_userDayCount, 5);
    const int notices[] = {2, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.m_userDays[i].noticeWeeks, notices[i]) << i;
    EXPECT_EQ(c.m_userDays[0].note, "花\n買う");
    EXPECT_EQ(c.m_userDays[4].expression, "");

    const DateTriple shown{2009, 4, 27};
    EXPECT_TRUE(UserDayOn(*doc, shown, 0, {2009, 5, 10}));
    EXPECT_FALSE(UserDayOn(*doc, {1999, 4, 27}, 0, {1999, 5, 10}));  // before its first year
    EXPECT_FALSE(UserDayOn(*doc, shown, 0, {2009, 5, 11}));
    EXPECT_FALSE(UserDayOn(*doc, shown, 4, {2009, 1, 1}));  // no expression: never
}

TEST_F(UserDayTest, RulesFollowTheDisplayedDate)
{
    auto doc = Open({.user = "日曜礼拝 0 / 0/Sun0 1\n月例 0 / 0/15 0\n"});
    EXPECT_TRUE(UserDayOn(*doc, {2009, 6, 14}, 0, {2009, 6, 14}));  // a Sunday
    // A Wednesday shows what the rule gave on the Sunday before, however it was reached.
    EXPECT_TRUE(UserDayOn(*doc, {2009, 6, 17}, 0, {2009, 6, 14}));
    EXPECT_FALSE(UserDayOn(*doc, {2009, 6, 17}, 0, {2009, 6, 17}));
    EXPECT_TRUE(UserDayOn(*doc, {2009, 7, 8}, 0, {2009, 7, 5}));  // three weeks on
    EXPECT_FALSE(UserDayOn(*doc, {2009, 7, 8}, 0, {2009, 6, 14}));
    // Unlike the almanac days, user rules see the displayed date itself.
    EXPECT_TRUE(UserDayOn(*doc, {2009, 7, 1}, 1, {2009, 7, 15}));
}

TEST_F(UserDayTest, OldCalendarDayFallsOnItsOldDate)
{
    auto doc = Open({.user = "旧盆 2000 / 旧7/15 1\n"});
    // 旧7/15 of 2009 is September 3, not July 15.
    EXPECT_TRUE(UserDayOn(*doc, {2009, 8, 20}, 0, {2009, 9, 3}));
    EXPECT_FALSE(UserDayOn(*doc, {2009, 8, 20}, 0, {2009, 7, 15}));
}

}  // namespace

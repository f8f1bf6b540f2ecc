#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

namespace {

using AlmanacTest = DocumentTest;
using UserDayTest = DocumentTest;

// Names of the almanac days that occur on a displayed date, in UTF-8.
std::string AlmanacOn(CTavrineDoc& doc, int y, int m, int d)
{
    EXPECT_EQ(doc.SetDisplayedDate(y, m, d), 1);
    std::string names;
    for (int i = 0; i < doc.m_calendar.m_almanacCount; ++i) {
        if (doc.AlmanacDayOccurs(i) == i)
            names += (names.empty() ? "" : ",") + cp932::ToUtf8(doc.m_calendar.m_almanacDays[i].name);
    }
    return names;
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
    EXPECT_EQ(c.m_almanacDays[0].note, Sjis("立春の前日\n\n"));
    EXPECT_EQ(c.m_almanacDays[1].note, Sjis("a\n二つ目\n"));
    EXPECT_EQ(c.m_almanacDays[2].expression, Sjis("Deg315+87"));
    EXPECT_EQ(c.m_almanacDays[5].note, Sjis("閉じない\n"));

    EXPECT_EQ(AlmanacOn(*doc, 2009, 2, 3), "節分");
    EXPECT_EQ(AlmanacOn(*doc, 2009, 2, 4), "立春");
    EXPECT_EQ(AlmanacOn(*doc, 2009, 5, 2), "八十八夜");
    // 0/15 takes the month displayed when the year was computed (February).
    EXPECT_EQ(AlmanacOn(*doc, 2009, 2, 15), "月例");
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
    EXPECT_EQ(doc->m_calendar.m_oldMonth, -2);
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
    EXPECT_EQ(c.m_userDays[0].note, Sjis("花\n買う"));
    EXPECT_STREQ(c.m_userDays[4].expression, "");

    ASSERT_EQ(doc->SetDisplayedDate(2009, 4, 27), 1);
    EXPECT_EQ(doc->UserDayOccurs(0, 2009, 5, 10), 0);
    EXPECT_EQ(doc->UserDayOccurs(0, 1999, 5, 10), -1);  // before its first year
    EXPECT_EQ(doc->UserDayOccurs(0, 2009, 5, 11), -1);
    EXPECT_EQ(doc->UserDayOccurs(4, 2009, 1, 1), -1);  // no expression: never
}

TEST_F(UserDayTest, RulesFollowTheDisplayedDate)
{
    auto doc = Open({.user = "日曜礼拝 0 / 0/Sun0 1\n月例 0 / 0/15 0\n"});
    ASSERT_EQ(doc->SetDisplayedDate(2009, 6, 14), 1);  // a Sunday
    EXPECT_EQ(doc->UserDayOccurs(0, 2009, 6, 14), 0);
    ASSERT_EQ(doc->SetDisplayedDate(2009, 6, 17), 1);  // a Wednesday keeps the last Sunday
    EXPECT_EQ(doc->UserDayOccurs(0, 2009, 6, 14), 0);
    EXPECT_EQ(doc->UserDayOccurs(0, 2009, 6, 17), -1);
    // Unlike the almanac days, user rules are evaluated at every move.
    ASSERT_EQ(doc->SetDisplayedDate(2009, 7, 1), 1);
    EXPECT_EQ(doc->UserDayOccurs(1, 2009, 7, 15), 1);
}

TEST_F(UserDayTest, OldCalendarDayFallsOnItsOldDate)
{
    auto doc = Open({.user = "旧盆 2000 / 旧7/15 1\n"});
    ASSERT_EQ(doc->SetDisplayedDate(2009, 8, 20), 1);
    const int oldMonth = doc->m_calendar.m_oldMonth, oldDay = doc->m_calendar.m_oldDay;
    // 旧7/15 of 2009 is September 3, not July 15.
    EXPECT_EQ(doc->UserDayOccurs(0, 2009, 9, 3), 0);
    EXPECT_EQ(doc->UserDayOccurs(0, 2009, 7, 15), -1);
    // The displayed day's old date is kept.
    EXPECT_EQ(doc->m_calendar.m_oldMonth, oldMonth);
    EXPECT_EQ(doc->m_calendar.m_oldDay, oldDay);
}

}  // namespace

#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

namespace {

class HolidayTest : public DocumentTest {
protected:
    // The holidays and extra holidays of a month, as "day name" lines in UTF-8.
    std::string MonthOf(CTavrineDoc& doc, int year, int month)
    {
        const CCalendar& c = doc.Query().Seen({year, month, 1});
        std::string out;
        for (int d = 1; d <= DaysInMonth(year, month); ++d) {
            int i = c.FindHoliday(month, d);
            const char* name = i >= 0 ? c.m_holidays[i].name.c_str() : nullptr;
            if (i < 0 && (i = c.FindExtraHoliday(month, d)) >= 0)
                name = c.m_extraHolidays[i].name.c_str();
            if (name)
                out += std::to_string(d) + " " + name + "\n";
        }
        return out;
    }
};

TEST_F(HolidayTest, InBetweenDayNeedsTheEarlierRuleFirst)
{
    auto doc = Open({.holidays = "敬老の日 ( 2003 - 3000 ) / 9/Mon3\n秋分の日 ( 1948 - 3000 ) / Deg180\n"});
    EXPECT_EQ(MonthOf(*doc, 2009, 9), "21 敬老の日\n22 国民の休日（三連休）\n23 秋分の日\n");
    EXPECT_EQ(doc->m_calendar.m_extraHolidays[0].fromYear, 2003);

    doc.reset();
    doc = Open({.holidays = "秋分の日 ( 1948 - 3000 ) / Deg180\n敬老の日 ( 2003 - 3000 ) / 9/Mon3\n"});
    EXPECT_EQ(MonthOf(*doc, 2009, 9), "21 敬老の日\n23 秋分の日\n");
}

// Two holidays of different months with one day between them, as 2019's 4/29 and 5/1.
TEST_F(HolidayTest, InBetweenDayAcrossTwoMonths)
{
    const char* both = "昭和の日 ( 2007 - 3000 ) / 4/29\n即位の日 ( 2019 - 2020 ) / 5/1\n";
    auto doc = Open({.holidays = both});
    EXPECT_EQ(MonthOf(*doc, 2019, 4), "29 昭和の日\n30 国民の休日（三連休）\n");
    EXPECT_EQ(MonthOf(*doc, 2019, 5), "1 即位の日\n");
    EXPECT_EQ(MonthOf(*doc, 2020, 4), "29 昭和の日\n");

    doc.reset();  // the later date first in the file: no in-between day, as within a month
    doc = Open({.holidays = "即位の日 ( 2019 - 2020 ) / 5/1\n昭和の日 ( 2007 - 3000 ) / 4/29\n"});
    EXPECT_EQ(MonthOf(*doc, 2019, 4), "29 昭和の日\n");

    doc.reset();  // across the year's end the two lie in different years: no rule pairs them
    doc = Open({.holidays = "大晦日 ( 2000 - 3000 ) / 12/31\n二日 ( 2000 - 3000 ) / 1/2\n"});
    EXPECT_EQ(MonthOf(*doc, 2019, 12), "31 大晦日\n");
    EXPECT_EQ(MonthOf(*doc, 2020, 1), "2 二日\n");
}

TEST_F(HolidayTest, SubstituteHolidays)
{
    auto doc = Open({.holidays = "元日 ( 1948 - 3000 ) / 1/1\n"
                                 "建国記念の日 ( 1967 - 3000 ) / 2/11\n"
                                 "天皇誕生日 ( 1948 - 1989 ) / 4/29\n"
                                 "憲法記念日 ( 1948 - 3000 ) / 5/3\n"
                                 "みどりの日 ( 2007 - 3000 ) / 5/4\n"
                                 "こどもの日 ( 1948 - 3000 ) / 5/5\n"
                                 "月末 ( 2009 - 2010 ) / 5/31 月末の休日\n"});
    // From 2008 the substitute skips the holidays that follow the Sunday.
    EXPECT_EQ(MonthOf(*doc, 2008, 5), "3 憲法記念日\n4 みどりの日\n5 こどもの日\n6 振り替え休日\n");
    const CCalendar& c = doc->m_calendar;
    ASSERT_EQ(c.m_extraHolidayCount, 2);
    EXPECT_EQ(c.m_extraHolidays[0].name, "国民の休日（三連休）");  // in-between days come first
    EXPECT_EQ(c.m_extraHolidays[1].fromYear, 2008);
    // Before 2008 it is simply the next day.
    EXPECT_EQ(MonthOf(*doc, 2006, 1), "1 元日\n2 振り替え休日\n");
    // None before 1973-04-12 (1967 and February 1973), then from the start.
    EXPECT_EQ(MonthOf(*doc, 1967, 1), "1 元日\n");
    EXPECT_EQ(MonthOf(*doc, 1973, 2), "11 建国記念の日\n");
    EXPECT_EQ(MonthOf(*doc, 1973, 4), "29 天皇誕生日\n30 振り替え休日\n");
    EXPECT_EQ(MonthOf(*doc, 1979, 2), "11 建国記念の日\n12 振り替え休日\n");
    // A Sunday on the last day of a month is carried into the next.
    EXPECT_EQ(MonthOf(*doc, 2009, 6), "1 振り替え休日\n");
}

TEST_F(HolidayTest, YearRangesAndLines)
{
    auto doc = Open({.holidays = "; a comment line\n"
                                 "\n"
                                 "旧休日 (1948-2007) / 4/29 ; the range needs no blanks\n"
                                 "   \n"
                                 "範囲なし / 4/30\n"});
    const CCalendar& c = doc->m_calendar;
    EXPECT_EQ(c.m_holidayCount, 3);  // the blank line is an entry, never in force
    EXPECT_EQ(MonthOf(*doc, 2006, 4), "29 旧休日\n");
    EXPECT_EQ(MonthOf(*doc, 2007, 4), "");
    EXPECT_EQ(c.m_holidays[1].fromYear, -1);
}

// The comment line that says which year's holidays are the last announced ones.
TEST_F(HolidayTest, LastAnnouncedYear)
{
    const struct {
        const char* lines;
        int year;
    } cases[] = {
        {";公表済み 2027\n", 2027},
        {";\t公表済み\t2027\t春分の日と秋分の日は前年の2月に公表される\n", 2027},
        {";  公表済み 2027年まで\n", 2027},
        {"; 公表済み 2027\n; 公表済み 2028\n", 2027},  // the first line says it
        {"; a comment\n元日 ( 1948 - 3000 ) / 1/1\n; 公表済み 2031\n", 2031},
        {"; 公表済み2027\n", 0},
        {"; 公表済み 27\n", 0},
        {"; 公表済み 20270\n", 0},
        {"; 公表済み\n", 0},
        {"; 公表 2027\n", 0},
        {";; 公表済み 2027\n", 0},
        {"元日 ( 1948 - 3000 ) / 1/1 ; 公表済み 2027\n", 0},
        {"", 0},
    };
    for (const auto& k : cases) {
        auto doc = Open({.holidays = k.lines});
        EXPECT_EQ(doc->m_calendar.m_holidaysAnnouncedThrough, k.year) << k.lines;
    }
    // A UTF-8 file says it as well (its lines are read in CP932).
    bytesOf["祝日.Def"] = "\xEF\xBB\xBF; 公表済み 2029\n";
    EXPECT_EQ(Open({})->m_calendar.m_holidaysAnnouncedThrough, 2029);
}

TEST_F(HolidayTest, NoteIsTheLastToken)
{
    auto doc = Open({.holidays = "元日 ( 1948 - 3000 ) / 1/1 年のはじめを祝う\n"});
    EXPECT_EQ(doc->m_calendar.m_holidays[0].note, "年のはじめを祝う");
}

}  // namespace

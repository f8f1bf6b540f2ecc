#include "support/DateText.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Rules of every kind the facts of a day gather: fixed, lunar, moving with the displayed date
// (month 0, ordinal 0), derived holidays, appointments.
const DefinitionTexts kRules{
    .holidays =
        "元日 ( 1948 - 3000 ) / 1/1\n"
        "憲法記念日 ( 1948 - 3000 ) / 5/3\n"
        "みどりの日 ( 2007 - 3000 ) / 5/4\n"
        "こどもの日 ( 1948 - 3000 ) / 5/5\n"
        "敬老の日 ( 2003 - 3000 ) / 9/Mon3\n"
        "秋分の日 ( 1948 - 3000 ) / Deg180\n",
    .almanac = "立春 Deg315\n十五夜 旧8/15\n月例 0/15\n盆 8/15\n",
    .user = "旧盆 2000 / 旧7/15 1\n日曜礼拝 0 / 0/Sun0 1\n月末 0 / 0/1-1 1\n記念日 2000 / 6/15 2\n",
    .schedule = "会議 2009/07/03 1\n出張 2009/07/03 2\n古い予定 2009/05/05 1\n",
};

std::uint64_t Bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

template <typename Occurs>
std::vector<int> Matching(int count, Occurs occurs)
{
    std::vector<int> found;
    for (int i = 0; i < count; ++i) {
        if (occurs(i) >= 0)
            found.push_back(i);
    }
    return found;
}

// Moving the displayed date day by day, as the dump does: the facts of the displayed day are
// what the displayed date's members and the per-entry questions say.
TEST_F(DocumentTest, FactsOfTheDisplayedDayAgreeWithTheMembers)
{
    auto doc = Open(kRules);
    CCalendar& c = doc->m_calendar;
    for (const int year : {2009, 2033}) {
        for (DateTriple d{year, 1, 1}; d.year == year; d = AddDays(d, 1)) {
            ASSERT_EQ(doc->SetDisplayedDate(d.year, d.month, d.day), 1);
            const DayFacts f = doc->DayFactsOf(d);
            SCOPED_TRACE(DateText(d));
            ASSERT_EQ(DateText(f.date), DateText(d));
            ASSERT_EQ(f.weekday, c.m_weekday);
            ASSERT_EQ(f.oldDate, (OldDate{c.m_oldMonth, c.m_oldDay}));
            ASSERT_EQ(f.rokuyo, c.RokuyoIndex());
            ASSERT_GE(f.rokuyo, 0);
            ASSERT_EQ(Bits(f.moonAge), Bits(c.MoonAgeOfDay(d.year, d.month, d.day)));
            ASSERT_EQ(f.moonPhase, c.MoonPhaseOfDay(d.year, d.month, d.day));
            ASSERT_STREQ(f.eraName, c.m_eraName);
            ASSERT_EQ(f.eraYear, c.m_eraYear);
            const int holiday = c.FindHoliday(d.month, d.day);
            ASSERT_EQ(f.holiday, holiday);
            ASSERT_EQ(f.extraHoliday, holiday >= 0 ? -1 : c.FindExtraHoliday(d.month, d.day));
            ASSERT_EQ(f.almanacDays, Matching(c.m_almanacCount, [&](int i) { return doc->AlmanacDayOccurs(i); }));
            ASSERT_EQ(f.userDays,
                      Matching(c.m_userDayCount, [&](int i) { return doc->UserDayOccurs(i, d.year, d.month, d.day); }));
            ASSERT_EQ(f.schedules, Matching(c.m_scheduleCount,
                                            [&](int i) { return doc->ScheduleOccurs(i, d.year, d.month, d.day); }));
        }
    }
}

// What the facts of particular days hold; the displayed date is 2009-06-14, a Sunday.
TEST_F(DocumentTest, FactsOfDays)
{
    auto doc = Open(kRules);
    ASSERT_EQ(doc->SetDisplayedDate(2009, 6, 14), 1);
    const struct {
        DateTriple date;
        int weekday;
        OldDate oldDate;
        const char* era;
        int eraYear;
        int holiday, extraHoliday;
        std::vector<int> almanac, user, schedules;
    } cases[] = {
        {{2009, 1, 1}, 4, {12, 6}, "平成", 21, 0, -1, {}, {}, {}},
        {{2009, 2, 4}, 3, {1, 10}, "平成", 21, -1, -1, {0}, {}, {}},
        // The in-between holiday (extra 0 is 5/4, between 5/3 and 5/5, where みどりの日 is
        // found first), and the day the user rule 0/Sun0 left on the displayed date.
        {{2009, 9, 22}, 2, {8, 4}, "平成", 21, -1, 1, {}, {}, {}},
        {{2009, 6, 14}, 0, {5, 22}, "平成", 21, -1, -1, {}, {1}, {}},
        // Month 0 is the displayed month: 月例 falls on June 15, not on July 15 (in the leap
        // month), and 0/1-1 on May 31.
        {{2009, 6, 15}, 1, {5, 23}, "平成", 21, -1, -1, {2}, {3}, {}},
        {{2009, 7, 15}, 3, {-5, 23}, "平成", 21, -1, -1, {}, {}, {}},
        {{2009, 5, 31}, 0, {5, 8}, "平成", 21, -1, -1, {}, {2}, {}},
        // Old-calendar rules fall on their old dates; appointments by date and table order.
        {{2009, 9, 3}, 4, {7, 15}, "平成", 21, -1, -1, {}, {0}, {}},
        {{2009, 10, 3}, 6, {8, 15}, "平成", 21, -1, -1, {1}, {}, {}},
        {{2009, 8, 15}, 6, {6, 25}, "平成", 21, -1, -1, {3}, {}, {}},
        {{2009, 7, 3}, 5, {-5, 11}, "平成", 21, -1, -1, {}, {}, {0, 1}},
        {{2009, 5, 5}, 2, {4, 11}, "平成", 21, 3, -1, {}, {}, {2}},
        {{2009, 5, 6}, 3, {4, 12}, "平成", 21, -1, 2, {}, {}, {}},  // the substitute, after both
        // The weeks around the year, by the computed year's tables.
        {{2008, 12, 28}, 0, {12, 2}, "平成", 20, -1, -1, {}, {}, {}},
    };
    for (const auto& k : cases) {
        const DayFacts f = doc->DayFactsOf(k.date);
        SCOPED_TRACE(DateText(k.date));
        EXPECT_EQ(f.weekday, k.weekday);
        EXPECT_EQ(f.oldDate, k.oldDate) << f.oldDate.month << '/' << f.oldDate.day;
        EXPECT_EQ(f.rokuyo, RokuyoOf(k.oldDate));
        EXPECT_EQ(cp932::ToUtf8(f.eraName), k.era);
        EXPECT_EQ(f.eraYear, k.eraYear);
        EXPECT_EQ(f.holiday, k.holiday);
        EXPECT_EQ(f.extraHoliday, k.extraHoliday);
        EXPECT_EQ(f.almanacDays, k.almanac);
        EXPECT_EQ(f.userDays, k.user);
        EXPECT_EQ(f.schedules, k.schedules);
    }
}

// Asking about days leaves the displayed date, its old date, its era and the evaluated rules
// as they were; the facts of any day are those of the day displayed, its user rules aside.
TEST_F(DocumentTest, FactsOfADayMoveNothing)
{
    auto doc = Open(kRules);
    CCalendar& c = doc->m_calendar;
    ASSERT_EQ(doc->SetDisplayedDate(2009, 6, 17), 1);
    const double age = c.MoonAgeOfDay(2009, 6, 17);
    const auto state = [&] {
        std::string s = DateText(c.DisplayedDate()) + ' ' + std::to_string(c.m_weekday) + ' ' +
                        std::to_string(c.m_oldMonth) + '/' + std::to_string(c.m_oldDay) + ' ' + c.m_eraName +
                        std::to_string(c.m_eraYear) + ' ' + std::to_string(Bits(c.m_moonAge));
        for (int i = 0; i < c.m_userDayCount; ++i)
            s += ' ' + std::to_string(c.m_userDays[i].month) + '/' + std::to_string(c.m_userDays[i].day);
        for (int i = 0; i < c.m_almanacCount; ++i)
            s += ' ' + std::to_string(c.m_almanacDays[i].month) + '/' + std::to_string(c.m_almanacDays[i].day);
        return s;
    };
    const std::string before = state();
    std::vector<DayFacts> asked;
    for (DateTriple d{2008, 12, 25}; DayNumber(d) <= DayNumber(DateTriple{2010, 1, 7}); d = AddDays(d, 1))
        asked.push_back(doc->DayFactsOf(d));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(Bits(c.m_moonAge), Bits(age));

    // The same year displayed on each day gives the same facts, user rules aside.
    for (const DayFacts& f : asked) {
        if (f.date.year != 2009)
            continue;
        ASSERT_EQ(doc->SetDisplayedDate(f.date.year, f.date.month, f.date.day), 1);
        const DayFacts shown = doc->DayFactsOf(f.date);
        SCOPED_TRACE(DateText(f.date));
        ASSERT_EQ(shown.oldDate, f.oldDate);
        ASSERT_EQ(shown.rokuyo, f.rokuyo);
        ASSERT_EQ(Bits(shown.moonAge), Bits(f.moonAge));
        ASSERT_EQ(shown.moonPhase, f.moonPhase);
        ASSERT_STREQ(shown.eraName, f.eraName);
        ASSERT_EQ(shown.eraYear, f.eraYear);
        ASSERT_EQ(shown.holiday, f.holiday);
        ASSERT_EQ(shown.extraHoliday, f.extraHoliday);
        ASSERT_EQ(shown.almanacDays, f.almanacDays);
        ASSERT_EQ(shown.schedules, f.schedules);
    }
}

}  // namespace

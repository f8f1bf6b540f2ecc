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

// The indices of the day's events of one kind, in their order.
std::vector<int> Of(const DayFacts& f, EventKind kind)
{
    std::vector<int> found;
    for (const Event& e : f.events) {
        if (e.kind == kind)
            found.push_back(e.index);
    }
    return found;
}

// Everything the facts say, as text: what a day shows.
std::string Said(const DayFacts& f)
{
    std::string s = DateText(f.date) + ' ' + std::to_string(f.weekday) + ' ' + std::to_string(f.oldDate.month) + '/' +
                    std::to_string(f.oldDate.day) + ' ' + std::to_string(f.rokuyo) + ' ' +
                    std::to_string(Bits(f.moonAge)) + ' ' + std::to_string(f.moonPhase) + ' ' + f.eraName +
                    std::to_string(f.eraYear);
    for (const Event& e : f.events)
        s += ' ' + std::to_string(e.kind) + ':' + std::to_string(e.index) + ':' + e.name + ':' +
             std::to_string(e.noticeWeeks);
    return s;
}

// What the facts of particular days hold; the displayed date is 2009-06-14, a Sunday.
TEST_F(DocumentTest, FactsOfDays)
{
    auto doc = Open(kRules);
    const DateTriple shown{2009, 6, 14};
    const struct {
        DateTriple date;
        int weekday;
        OldDate oldDate;
        const char* era;
        int eraYear;
        std::vector<int> holiday, extraHoliday;
        std::vector<int> almanac, user, schedules;
    } cases[] = {
        {{2009, 1, 1}, 4, {12, 6}, "平成", 21, {0}, {}, {}, {}, {}},
        {{2009, 2, 4}, 3, {1, 10}, "平成", 21, {}, {}, {0}, {}, {}},
        // The in-between holiday (extra 0 is 5/4, between 5/3 and 5/5, where みどりの日 is
        // found first), and the day the user rule 0/Sun0 gives on the displayed date.
        {{2009, 9, 22}, 2, {8, 4}, "平成", 21, {}, {1}, {}, {}, {}},
        {{2009, 6, 14}, 0, {5, 22}, "平成", 21, {}, {}, {}, {1}, {}},
        // Month 0 is the displayed month for user rules: 0/1-1 falls on May 31. Almanac and
        // holiday rules see their year from its first day: 月例 (0/15) is January 15.
        {{2009, 6, 15}, 1, {5, 23}, "平成", 21, {}, {}, {}, {3}, {}},
        {{2009, 1, 15}, 4, {12, 20}, "平成", 21, {}, {}, {2}, {}, {}},
        {{2009, 7, 15}, 3, {-5, 23}, "平成", 21, {}, {}, {}, {}, {}},
        {{2009, 5, 31}, 0, {5, 8}, "平成", 21, {}, {}, {}, {2}, {}},
        // Old-calendar rules fall on their old dates; appointments by date and table order.
        {{2009, 9, 3}, 4, {7, 15}, "平成", 21, {}, {}, {}, {0}, {}},
        {{2009, 10, 3}, 6, {8, 15}, "平成", 21, {}, {}, {1}, {}, {}},
        {{2009, 8, 15}, 6, {6, 25}, "平成", 21, {}, {}, {3}, {}, {}},
        {{2009, 7, 3}, 5, {-5, 11}, "平成", 21, {}, {}, {}, {}, {0, 1}},
        {{2009, 5, 5}, 2, {4, 11}, "平成", 21, {3}, {}, {}, {}, {2}},
        {{2009, 5, 6}, 3, {4, 12}, "平成", 21, {}, {2}, {}, {}, {}},  // the substitute, after both
        // The weeks around the year, by the computed year's tables.
        {{2008, 12, 28}, 0, {12, 2}, "平成", 20, {}, {}, {}, {}, {}},
    };
    for (const auto& k : cases) {
        const DayFacts f = doc->Query().Facts(shown, k.date);
        SCOPED_TRACE(DateText(k.date));
        EXPECT_EQ(f.weekday, k.weekday);
        EXPECT_EQ(f.oldDate, k.oldDate) << f.oldDate.month << '/' << f.oldDate.day;
        EXPECT_EQ(f.rokuyo, RokuyoOf(k.oldDate));
        EXPECT_STREQ(f.eraName, k.era);
        EXPECT_EQ(f.eraYear, k.eraYear);
        EXPECT_EQ(Of(f, KindHoliday), k.holiday);
        EXPECT_EQ(Of(f, KindExtraHoliday), k.extraHoliday);
        EXPECT_EQ(Of(f, KindAlmanacDay), k.almanac);
        EXPECT_EQ(Of(f, KindUserDay), k.user);
        EXPECT_EQ(Of(f, KindSchedule), k.schedules);
        EXPECT_EQ(f.Holiday() != nullptr, !k.holiday.empty() || !k.extraHoliday.empty());
    }
}

// A day shows the same whichever way the displayed date was reached: day by day over weeks
// (as the dump walks), by a jump from another year, or asked again after other questions.
// The user rule 0/Sun0 applies on Sundays only; on other days it keeps what it gave on the
// latest Sunday, also when that Sunday lies in the year before.
TEST_F(DocumentTest, ADayShowsTheSameHoweverItWasReached)
{
    auto stepped = Open(kRules);
    auto jumped = Open(kRules);
    const auto month = [](const DayQuery& q, const DateTriple& shown) {
        std::string s;
        for (int day = 1; day <= DaysInMonth(shown.year, shown.month); ++day)
            s += Said(q.Facts(shown, {shown.year, shown.month, day})) + '\n';
        return s + Said(q.Facts(shown, AddDays(shown, 40)));  // into the next months
    };
    for (DateTriple d{2009, 12, 1}; DayNumber(d) <= DayNumber(DateTriple{2010, 1, 20}); d = AddDays(d, 1)) {
        const std::string walked = month(stepped->Query(), d);
        jumped->Query().Facts({2033, 3, 1}, {2033, 3, 1});  // far away first
        SCOPED_TRACE(DateText(d));
        ASSERT_EQ(month(jumped->Query(), d), walked);
        ASSERT_EQ(month(stepped->Query(), d), walked);  // asked again
    }

    // Displayed on Wednesday 2010-01-06, the rule gives the Sunday before, January 3; on
    // Friday 2010-01-01 the Sunday of the year before, which no day of January matches.
    const auto userDays = [&](const DateTriple& shown, const DateTriple& date) {
        return Of(jumped->Query().Facts(shown, date), KindUserDay);
    };
    EXPECT_EQ(userDays({2010, 1, 6}, {2010, 1, 3}), std::vector<int>{1});
    EXPECT_EQ(userDays({2010, 1, 6}, {2010, 1, 10}), std::vector<int>{});
    jumped->Query().Facts({2010, 2, 14}, {2010, 2, 14});
    EXPECT_EQ(userDays({2010, 1, 1}, {2010, 12, 27}), std::vector<int>{1});  // December 27 of any year
}

// User rules of each kind the day query keeps: by the year (a fixed day, a longitude), by the
// displayed month (month 0, its seeks and offsets) and by the displayed day (an ordinal 0 of a
// weekday, stem or branch). A walk day by day over two month ends and a year's end gives what
// each date gives when the query comes to it from another year.
TEST_F(DocumentTest, UserRulesOfAWalkAreThoseOfEachDate)
{
    DefinitionTexts rules = kRules;
    rules.user =
        "記念日 2000 / 6/15 2\n冬至の前 0 / Deg270-1 1\n旧正月 0 / 旧1/1 1\n"
        "月の満月 0 / 0/1<満月 1\n十日の後 0 / 0/10+3>上弦 1\n月末の金曜 0 / 0/Fri99 1\n"
        "日曜礼拝 0 / 0/Sun0 1\n甲の日 0 / 0/十干・甲0+1 1\n子の日 0 / 0/十二支・子0<新月 1\n";
    auto stepped = Open(rules);
    auto jumped = Open(rules);
    for (DateTriple d{2009, 11, 20}; DayNumber(d) <= DayNumber(DateTriple{2010, 2, 10}); d = AddDays(d, 1)) {
        const std::string walked = Said(stepped->Query().Facts(d, d)) + Said(stepped->Query().Facts(d, AddDays(d, 20)));
        jumped->Query().Facts({2033, 3, 1}, {2033, 3, 1});
        ASSERT_EQ(Said(jumped->Query().Facts(d, d)) + Said(jumped->Query().Facts(d, AddDays(d, 20))), walked)
            << DateText(d);
    }
}

// find and the export ask only for the kinds they print: the others are left out, the rest
// is as the whole facts give it.
TEST_F(DocumentTest, FactsOfSomeKinds)
{
    auto doc = Open(kRules);
    const DayQuery& q = doc->Query();
    for (const EventKinds kinds : {EventKinds{0}, KindBit(KindHoliday) | KindBit(KindExtraHoliday),
                                   KindBit(KindUserDay) | KindBit(KindSchedule), kAllEventKinds}) {
        for (DateTriple d{2009, 5, 1}; DayNumber(d) <= DayNumber(DateTriple{2009, 7, 31}); d = AddDays(d, 1)) {
            DayFacts all = q.Facts(d, d);
            std::erase_if(all.events, [&](const Event& e) { return !(kinds & KindBit(e.kind)); });
            ASSERT_EQ(Said(q.Facts(d, d, kinds)), Said(all)) << DateText(d) << ' ' << kinds;
        }
    }
}

}  // namespace

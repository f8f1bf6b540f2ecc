#include "definitions/CalendarStore.h"

#include "support/FakeHost.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>

namespace {

// The displayed date the rules are evaluated from, a Monday.
constexpr DateTriple kShown{2009, 6, 15};

// A literal of a case table.
struct Text {
    constexpr Text(std::string_view text) : utf8(text.data()), size(text.size()) {}
    constexpr Text(const char* text) : Text(std::string_view(text)) {}

    std::string_view view() const { return {utf8, size}; }

    const char* utf8;
    std::size_t size;
};

constexpr Text kName = "テスト日";
constexpr int kIndex = 3;

struct Outcome {
    int month, day, lunar;
};

// An entry as an earlier evaluation left it.
constexpr Outcome kEarlier{4, 7, 1};

struct Case {
    Text expression;
    Outcome expected;
};

// The year 2009 as the document computes it, displayed on Monday 2009-06-15.
class Expression : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_cal = StoreOfYear(kShown.year); }
    static void TearDownTestSuite() { s_cal.reset(); }

    static DayEntry& Entry() { return s_cal->m_userDays[kIndex]; }

    static void Prepare(std::string_view expression, Outcome earlier)
    {
        DayEntry& e = Entry();
        CCalendar::ResetDayEntry(e);
        e.name = kName.view();
        e.expression = expression;
        ParseDateRule(e.expression.c_str(), e.rule);
        e.month = earlier.month;
        e.day = earlier.day;
        e.lunar = earlier.lunar;
    }

    static Outcome Evaluate(std::string_view expression, Outcome earlier = kEarlier)
    {
        Prepare(expression, earlier);
        EvaluateDateRule(*s_cal, kShown, Entry());
        return {Entry().month, Entry().day, Entry().lunar};
    }

    // The fatal message of an expression; empty when it evaluates.
    static std::string FatalMessage(std::string_view expression)
    {
        try {
            Evaluate(expression);
        } catch (const FatalCalled& fatal) {
            return fatal.message;
        }
        return {};
    }

    static void ExpectCases(std::span<const Case> cases)
    {
        for (const Case& c : cases) {
            const Outcome got = Evaluate(c.expression.view());
            EXPECT_EQ(got.month, c.expected.month) << c.expression.utf8;
            EXPECT_EQ(got.day, c.expected.day) << c.expression.utf8;
            EXPECT_EQ(got.lunar, c.expected.lunar) << c.expression.utf8;
        }
    }

    static int Phase(int month, int day) { return s_cal->MoonPhaseOfDay(2009, month, day); }

    static std::unique_ptr<CCalendar> s_cal;
    FakeHost m_host;
};

std::unique_ptr<CCalendar> Expression::s_cal;

TEST_F(Expression, CalendarBases)
{
    static constexpr Case kCases[] = {
        {"1/1", {1, 1, 0}},       {"0/15", {6, 15, 0}},                             // the displayed month
        {"3月/21日", {3, 21, 0}}, {"x3/21", {6, 21, 0}},                            // the month must stand at the start
        {"旧8/15", {8, 15, 1}},   {"旧2/30", {3, 2, 1}},                            // normalised like a civil date
        {"12/31+1", {12, 32, 0}},                                                   // 2010: kept unnormalised
        {"1/1-1", {1, 0, 0}},     {"2/29", {3, 1, 0}},   {"2/30-90", {2, -60, 0}},  // 2008: kept unnormalised
    };
    ExpectCases(kCases);
}

TEST_F(Expression, OrdinalDays)
{
    static constexpr Case kCases[] = {
        {"1/Mon2", {1, 12, 0}},         {"9/Mon3", {9, 21, 0}},        {"10/Mon99", {10, 26, 0}},
        {"5/Sun99", {5, 31, 0}},                                 // the last day of the month itself
        {"2/Sat99", {2, 28, 0}},        {"2/Sun5", {3, 1, 0}},   // no check against the month's length
        {"11/Thr4", {11, 26, 0}},       {"1/Mon+1", {1, 5, 0}},  // +1 is the ordinal
        {"1/Mon-1", {1, 7, 0}},                                  // a negative ordinal leaves the day
        {"6/Mon0", {6, 15, 0}},                                  // the displayed day is a Monday
        {"7/十二支・丑99", {7, 31, 0}}, {"7/十二支・寅2", {7, 20, 0}}, {"7/十干・己3", {7, 23, 0}},
        {"6/十干・己1", {6, 3, 0}},     {"6/十干・癸99", {6, 27, 0}},
    };
    ExpectCases(kCases);
}

TEST_F(Expression, Operations)
{
    static constexpr Case kCases[] = {
        {"6/15<Sun", {6, 21, 0}},          {"6/14<Sun", {6, 14, 0}},
        {"6/15>Sat", {6, 13, 0}},          {"6/15=Thr", {6, 18, 0}},
        {"6/15=Fri", {6, 12, 0}},          {"6/3=十干・甲", {5, 29, 0}},  // five days either way: the earlier
        {"6/3=十二支・酉", {5, 28, 0}},                                   // six days either way: the earlier
        {"12/25>Sun+1", {12, 21, 0}},      {"5/1+10-3<Mon", {5, 11, 0}},
        {"Deg315-1", {2, 3, 1}},           {"Deg117<十二支・丑", {7, 19, 1}},
        {"1/31+1>十二支・亥", {1, 30, 0}},
    };
    ExpectCases(kCases);
}

TEST_F(Expression, CutOffs)
{
    static constexpr Case kCases[] = {
        {"3/20|3", {3, 0, 0}},      {"2/20|3", {2, 20, 0}},    {"6/10|Deg90", {6, 10, 0}},
        {"6/20|Deg90", {6, 20, 0}}, {"6/21|Deg90", {6, 0, 0}},  // the solstice day itself
        {"6/30|Deg90", {6, 0, 0}},  {"7/1|Deg90", {7, 0, 0}},  {"5/31|Deg90", {5, 31, 0}},
        {"6/10+1|7", {6, 11, 0}},   {"1/31+1|2", {2, 0, 0}},  // applied to the normalised date
    };
    ExpectCases(kCases);
}

TEST_F(Expression, DegreesMatchTheSunsLongitude)
{
    static constexpr struct {
        Text expression;
        double degrees;
    } cases[] = {
        {"Deg0", 0},         {"Deg22.5", 22.5}, {"Deg90", 90},  {"Deg315", 315},
        {"Deg359.9", 359.9}, {"Deg360", 0},     {"Deg400", 40}, {"Deg-15", 15},
    };
    for (const auto& c : cases) {
        int month = 0, day = 0;
        s_cal->DateOfSunLongitude(c.degrees, month, day);
        const Outcome got = Evaluate(c.expression.view());
        EXPECT_EQ(got.month, month) << c.expression.utf8;
        EXPECT_EQ(got.day, day) << c.expression.utf8;
        EXPECT_EQ(got.lunar, kEarlier.lunar) << c.expression.utf8;  // a Deg base keeps the flag
    }
    static constexpr std::string_view kEquinox{"Deg0"};
    EXPECT_EQ(Evaluate(kEquinox).day, 20);  // the vernal equinox, 2009-03-20
}

TEST_F(Expression, MoonPhasesFromTheirDay)
{
    // 3/1<満月: the first full-moon day from March 1 on.
    static constexpr std::string_view kFullFrom{"3/1<満月"};
    const Outcome full = Evaluate(kFullFrom);
    ASSERT_EQ(full.month, 3);
    EXPECT_EQ(Phase(3, full.day), 180);
    for (int d = 1; d < full.day; ++d)
        EXPECT_NE(Phase(3, d), 180) << d;
    EXPECT_EQ(full.day, 11);

    // 3/31>新月: the last new-moon day on or before March 31.
    static constexpr std::string_view kNewBefore{"3/31>新月"};
    const Outcome newMoon = Evaluate(kNewBefore);
    ASSERT_EQ(newMoon.month, 3);
    EXPECT_EQ(Phase(3, newMoon.day), 0);
    for (int d = newMoon.day + 1; d <= 31; ++d)
        EXPECT_NE(Phase(3, d), 0) << d;
    EXPECT_EQ(newMoon.day, 27);

    // 3/15=上弦: the nearest first-quarter day.
    static constexpr std::string_view kQuarterNearest{"3/15=上弦"};
    const Outcome quarter = Evaluate(kQuarterNearest);
    ASSERT_EQ(quarter.month, 3);
    EXPECT_EQ(Phase(3, quarter.day), 90);
    const int distance = std::abs(quarter.day - 15);
    for (int k = 0; k < distance; ++k) {
        EXPECT_NE(Phase(3, 15 - k), 90) << k;
        EXPECT_NE(Phase(3, 15 + k), 90) << k;
    }
    if (quarter.day > 15) {
        EXPECT_NE(Phase(3, 15 - distance), 90);  // the earlier wins at equal distance
    }
    EXPECT_EQ(quarter.day, 4);

    // A phase keyword as the day part selects by its number: the first day 0..31 with that code.
    static constexpr Text kFull180 = "3/満月180";
    static constexpr Text kLast270 = "3/下弦270";
    static constexpr Text kFullNoNumber = "3/満月";
    static constexpr Text kFull45 = "3/満月45";
    static constexpr Text kQuarterDec = "12/20=上弦";
    const Case byCode[] = {
        {kFull180, {3, full.day, 0}},         {kLast270, {3, 19, 0}},
        {kFullNoNumber, {3, newMoon.day, 0}},  // no number seeks code 0
        {kFull45, {3, kEarlier.day, 0}},       // no day has that code
        {kQuarterDec, {12, 25, 0}},
    };
    ExpectCases(byCode);
    EXPECT_EQ(Phase(12, 25), 90);
}

TEST_F(Expression, MoonSearchesFromBeyondTheMonth)
{
    // A start past the month's end is the day it names: the searches walk on from there.
    // Past the end of the year the entry keeps its unnormalised day.
    static constexpr Case kCases[] = {
        {"3/31+20<満月", {5, 9, 0}},                                 // from April 20: the full moon of May 9
        {"12/31+5<新月", {12, 46, 0}},                               // January 15 of the next year
        {"Deg284<新月", {13, 15, 1}},  {"1/31+5>満月", {1, 11, 0}},  // from February 5 back to January 11
        {"1/31+5>満月|1", {1, 0, 0}},  {"2/28+3=新月", {2, 25, 0}},  // from March 3, nearer back than ahead
        {"1/31+3=新月", {1, 26, 0}},
    };
    ExpectCases(kCases);
    EXPECT_EQ(Phase(5, 9), 180);
    EXPECT_EQ(Phase(13, 15), 0);
    EXPECT_EQ(Phase(1, 11), 180);
    EXPECT_EQ(Phase(2, 25), 0);
    EXPECT_EQ(Phase(1, 26), 0);
    for (int d = 20; d < 39; ++d)
        EXPECT_NE(Phase(4, d), 180) << "April " << d;
    for (int d = 12; d <= 36; ++d)
        EXPECT_NE(Phase(1, d), 180) << "January " << d;
    for (int d = 26; d <= 36; ++d)
        EXPECT_NE(Phase(2, d), 0) << "February " << d;
}

TEST_F(Expression, OrdinalZeroOnAnotherDayLeavesTheEntry)
{
    // 2009-06-15 is a Monday of stem 辛 and branch 卯.
    static constexpr Text cases[] = {"6/Sun0", "0/Sun0+3|1", "旧0/十干・甲0-2", "1/十二支・子0<Sun|Deg0"};
    for (const Text& expression : cases) {
        const Outcome got = Evaluate(expression.view());
        EXPECT_EQ(got.month, kEarlier.month) << expression.utf8;
        EXPECT_EQ(got.day, kEarlier.day) << expression.utf8;
        EXPECT_EQ(got.lunar, kEarlier.lunar) << expression.utf8;
        const Outcome fresh = Evaluate(expression.view(), {0, 0, 0});
        EXPECT_EQ(fresh.month, 0) << expression.utf8;
        EXPECT_EQ(fresh.day, 0) << expression.utf8;
        EXPECT_EQ(fresh.lunar, 0) << expression.utf8;
    }
    // Matching the displayed date, the rest of the expression applies.
    static constexpr Case kCases[] = {
        {"0/Mon0+3", {6, 18, 0}},
        {"0/十干・辛0|6", {6, 0, 0}},
        {"1/十二支・卯0", {1, 15, 0}},
    };
    ExpectCases(kCases);
}

TEST_F(Expression, MonkeyBranchUnderBothNames)
{
    static constexpr Case kCases[] = {
        {"7/十二支・甲1", {7, 2, 0}},  {"7/十二支・申1", {7, 2, 0}},   {"7/1<十二支・申", {7, 2, 0}},
        {"7/3>十二支・申", {7, 2, 0}}, {"7/十二支・申99", {7, 26, 0}},
    };
    ExpectCases(kCases);
}

TEST_F(Expression, MalformedExpressionsAreFatal)
{
    const struct {
        Text expression;
        Text message;
    } cases[] = {
        {"13/1", "テスト日の表現式13/1に誤りがあります"},
        {"-1/5", "テスト日の表現式-1/5に誤りがあります"},
        {"旧13/1", "テスト日の表現式13/1に誤りがあります"},
        {"3/Xyz", "テスト日の表現式(null)に誤りがあります"},
        {"3/Sux", "テスト日の表現式(null)に誤りがあります"},
        {"3/", "テスト日の表現式(null)に誤りがあります"},
        {"Deg", "テスト日の表現式(null)に誤りがあります"},
        {"旧/1", "テスト日の表現式(null)に誤りがあります"},
        {"3/1<", "テスト日の表現式(null)に誤りがあります"},
        {"3/1<xyz", "テスト日の表現式(null)に誤りがあります"},
        {"3/1<5", "テスト日の表現式5に誤りがあります"},
        {"3/1=Sxy+1", "テスト日の表現式Sxy+1に誤りがあります"},
        {"3/1>十干・子", "テスト日の表現式十干・子に誤りがあります"},
        // No "/", and an offset without a number.
        {"3", "テスト日の表現式(null)に誤りがあります"},
        {"315", "テスト日の表現式315に誤りがあります"},
        {"旧8", "テスト日の表現式(null)に誤りがあります"},
        {"1/1+", "テスト日の表現式+に誤りがあります"},
        {"1/1-x", "テスト日の表現式-xに誤りがあります"},
        {"1/1<Sun-", "テスト日の表現式-に誤りがあります"},
        // The cut-off.
        {"1/1|x", "日付表現式 テスト日 の x に誤りがあります"},
        {"1/1|", "日付表現式 テスト日 の  に誤りがあります"},
        {"1/1|+3", "日付表現式 テスト日 の +3 に誤りがあります"},
        {"Deg0|旧3", "日付表現式 テスト日 の 旧3 に誤りがあります"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FatalMessage(c.expression.view()), c.message.view()) << c.expression.utf8;
}

TEST_F(Expression, NumbersSaturate)
{
    const std::string many(400, '9');
    const Outcome limit = Evaluate("1/99999");
    EXPECT_EQ(Evaluate("1/" + many).day, limit.day);
    EXPECT_EQ(Evaluate("1/1+" + many).day, Evaluate("1/1+99999").day);
    EXPECT_EQ(Evaluate("1/Mon" + many).day, Evaluate("1/Mon99999").day);
    EXPECT_EQ(Evaluate("1/1|" + many).day, 1);
    EXPECT_EQ(Evaluate("1/1|Deg-" + many).day, 1);

    int month = 0, day = 0;
    s_cal->DateOfSunLongitude(99999.5, month, day);
    const Outcome deg = Evaluate("Deg" + many + ".5");
    EXPECT_EQ(deg.month, month);
    EXPECT_EQ(deg.day, day);

    EXPECT_FALSE(FatalMessage(many + "/1").empty());

    // The longest expression of offsets stays exact while it stays within the calendar's years.
    std::string sum = "1/1";
    int ups = 0, downs = 0;
    while (sum.size() + 6 <= 511) {
        const bool up = ups == downs;
        sum += up ? "+99998" : "-99999";
        ++(up ? ups : downs);
    }
    EXPECT_EQ(Evaluate(sum).day, 1 + ups * 99998 - downs * 99999);
}

// An offset that leaves the calendar's years by more than a year ends the evaluation: the
// entry matches no day of this year, however its expression goes on, and the costly seeks
// that would follow (each far from the range) are never made.
TEST_F(Expression, OffsetsFarOutsideTheYearsEndTheEntry)
{
    std::string costly = "1/1", outAndBack = "1/1";
    for (int i = 0; i < 41; ++i) {
        costly += "+99999";
        outAndBack += "+99999";
    }
    for (int i = 0; i < 41; ++i)
        outAndBack += "-99999";
    static constexpr std::string_view kNearestNew{"=新月"}, kNearestFull{"=満月"};
    for (int i = 0; i < 48; ++i)
        costly += i % 2 ? kNearestNew : kNearestFull;

    const struct {
        std::string expression;
        bool inYear;
    } cases[] = {
        {costly, false},
        {outAndBack, false},                     // came back to 1/1 before; now it ends on the way out
        {"1/1+99999+99999+99999", false},        // 2830: within the years, another year
        {"1/1-99999-99999+99999+99999", false},  // 1461 on the way: more than a year before 1600
        {"1/1-99999+99999", true},               // 1735 and back
    };
    for (const auto& c : cases) {
        const Outcome got = Evaluate(c.expression);
        int year = 2009, month = got.month, day = got.day;
        NormalizeDate(year, month, day);
        EXPECT_EQ(year == 2009 && month == got.month && day == got.day, c.inYear) << c.expression;
    }
    EXPECT_EQ(Evaluate("1/1-99999+99999").day, 1);
}

TEST_F(Expression, TextAfterTheTerminatorIsNotRead)
{
    static constexpr Text cases[] = {
        "3/Mon", "3/1", "Deg90", "3/1<Sun", "3/新月", "1/1+", "3/1<", "Deg", "旧", "3/", "1/1|", "1/1|Deg",
    };
    for (const Text& c : cases) {
        const std::string clean = FatalMessage(c.view());
        const Outcome cleanOutcome{Entry().month, Entry().day, Entry().lunar};

        Prepare(c.view(), kEarlier);
        Entry().expression += std::string_view("\0+7<Sun/Mon2|1", 14);
        ParseDateRule(Entry().expression.c_str(), Entry().rule);
        std::string dirty;
        try {
            EvaluateDateRule(*s_cal, kShown, Entry());
        } catch (const FatalCalled& fatal) {
            dirty = fatal.message;
        }
        EXPECT_EQ(dirty, clean) << c.utf8;
        EXPECT_EQ(Entry().month, cleanOutcome.month) << c.utf8;
        EXPECT_EQ(Entry().day, cleanOutcome.day) << c.utf8;
    }
}

TEST_F(Expression, RandomExpressionsEnd)
{
    // Pieces put together at random, mostly after a valid base: every evaluation ends, either
    // with a date or with one of the two messages, and the sanitizers see nothing.
    static constexpr Text bases[] = {
        "3/1", "旧8/15", "Deg284", "0/Mon2", "12/31", "1/十二支・申99", "3/満月180", "",
    };
    static constexpr Text pieces[] = {
        "旧",       "Deg",        "/",    "+",    "-",    "<",           ">",  "=",   "|",   "0",
        "1",        "12",         "31",   "99",   "360",  "99999999999", ".",  "Mon", "Sat", "S",
        "十干・甲", "十二支・申", "十二", "新月", "満月", "上弦",        "下", "月",  "x",
    };
    static constexpr Text bad = "テスト日の表現式";
    static constexpr Text badCutOff = "日付表現式 テスト日 の ";
    std::mt19937 random(20090615);
    int evaluated = 0;
    for (int i = 0; i < 1500; ++i) {
        std::string expression(bases[random() % std::size(bases)].view());
        const int count = static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k)
            expression += pieces[random() % std::size(pieces)].view();
        const std::string message = FatalMessage(expression);
        if (!message.empty()) {
            EXPECT_TRUE(message.starts_with(bad.view()) || message.starts_with(badCutOff.view())) << expression;
        } else {
            ++evaluated;
            EXPECT_LE(std::abs(Entry().day), 12 * 99999 * 12) << expression;
        }
    }
    EXPECT_GT(evaluated, 300);  // the operations were reached, not only the errors
}

}  // namespace

#include "definitions/CalendarStore.h"

#include "support/FakeHost.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The displayed date the rules are evaluated from, a Monday.
constexpr DateTriple kShown{2009, 6, 15};

std::string Keyword(const DayKeyword& k)
{
    static constexpr const char* kKinds = "WSBP";  // weekday, stem, branch, moon phase
    return kKinds[static_cast<int>(k.kind)] + std::to_string(k.value);
}

std::string Number(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// The parsed value in short: base, day part, steps, cut-off, fault and its place.
std::string Describe(const DateRule& r)
{
    std::string text;
    switch (r.base) {
    case RuleBase::SunLongitude:
        text = "deg" + Number(r.degrees);
        break;
    case RuleBase::Old:
        text = "old ";
        [[fallthrough]];
    case RuleBase::Civil:
        text += "m" + std::to_string(r.month);
        if (r.fault != RuleFault::Base && r.fault != RuleFault::Day)
            text += r.dayByKeyword ? " " + Keyword(r.dayKeyword) + ":" + std::to_string(r.day)
                                   : " d" + std::to_string(r.day);
        break;
    }
    for (int i = 0; i < r.stepCount; ++i) {
        const RuleStep& s = r.steps[i];
        static constexpr const char* kSeeks = "?<>=";
        if (s.op == RuleOp::Add)
            text += (s.days < 0 ? " " : " +") + std::to_string(s.days);
        else
            text += std::string(" ") + kSeeks[static_cast<int>(s.op)] + Keyword(s.Keyword());
    }
    if (r.cutOff == CutOffKind::SunLongitude)
        text += " |deg" + std::to_string(r.cutOffValue);
    else if (r.cutOff == CutOffKind::Month)
        text += " |m" + std::to_string(r.cutOffValue);
    static constexpr const char* kFaults[] = {"", "base", "day", "op", "cut"};
    if (r.fault != RuleFault::None)
        text += std::string(" !") + kFaults[static_cast<int>(r.fault)] + "@" +
                (r.faultPlace < 0 ? "-" : std::to_string(r.faultPlace));
    return text;
}

std::string Parsed(const char* utf8)
{
    const std::string expression = utf8;
    auto rule = std::make_unique<DateRule>();
    ParseDateRule(expression.c_str(), *rule);
    return Describe(*rule);
}

TEST(DateRule, EachConstructParsesIntoItsValue)
{
    static constexpr struct {
        const char* expression;
        const char* parsed;
    } kCases[] = {
        // Bases and day parts; the bytes between the parts are skipped.
        {"1/1", "m1 d1"},
        {"0/15", "m0 d15"},
        {"3月/21日", "m3 d21"},
        {"x3/21", "m0 d21"},  // the month must stand at the start
        {"旧8/15", "old m8 d15"},
        {"Deg22.5", "deg22.5"},
        {"Deg-15", "deg15"},
        {"1/Mon2", "m1 W1:2"},
        {"10/Mon99", "m10 W1:99"},
        {"1/Mon+1", "m1 W1:1"},  // the sign belongs to the ordinal
        {"1/Mon-1", "m1 W1:-1"},
        {"6/Sun0", "m6 W0:0"},
        {"1/Thr", "m1 W4:0"},
        {"7/十干・己3", "m7 S5:3"},
        {"7/十二支・甲1", "m7 B8:1"},
        {"7/十二支・申1", "m7 B8:1"},
        {"3/満月180", "m3 P180:180"},
        {"3/下弦", "m3 P270:0"},
        // Operations, in order.
        {"5/1+10-3<Mon", "m5 d1 +10 -3 <W1"},
        {"12/25>Sun+1", "m12 d25 >W0 +1"},
        {"6/3=十干・甲", "m6 d3 =S0"},
        {"Deg117<十二支・丑", "deg117 <B1"},
        {"Deg315-1", "deg315 -1"},
        {"3/1<満月>新月=上弦", "m3 d1 <P180 >P0 =P90"},
        {"1/1+<Sun5", "m1 d1 +5"},  // an offset's number is the next digit anywhere
        {"1/1+99999999", "m1 d1 +99999"},
        // Cut-offs; nothing after one is read.
        {"3/20|3", "m3 d20 |m3"},
        {"6/10|Deg90", "m6 d10 |deg90"},
        {"1/1|Deg-15", "m1 d1 |deg-15"},
        {"1/1+1|2+5<Sun", "m1 d1 +1 |m2"},
        // Malformed parts: parsing stops at the first, kept with the place its message quotes.
        {"Deg", "deg0 !base@-"},
        {"旧", "old m0 !base@-"},
        {"13/1", "m0 !base@0"},
        {"旧13/1", "old m0 !base@3"},  // the byte after "旧"
        {"旧/1", "old m1 !day@-"},     // the month is the 1, and no "/" follows it
        {"3", "m3 !day@-"},
        {"3/", "m3 !day@-"},
        {"3/Xyz", "m3 !day@-"},
        {"1/1+", "m1 d1 !op@3"},
        {"1/1-2-x", "m1 d1 -2 !op@5"},
        {"1/1<Sun-", "m1 d1 <W0 !op@7"},
        {"3/1<", "m3 d1 !op@-"},
        {"3/1<5", "m3 d1 !op@4"},
        {"3/1>十干・子", "m3 d1 !op@4"},
        {"1/1|x", "m1 d1 !cut@4"},
        {"1/1+2|", "m1 d1 +2 !cut@6"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Parsed(c.expression), c.parsed) << c.expression;
}

TEST(DateRule, TheLongestExpressionKeepsEveryStep)
{
    std::string expression = "/1";
    while (expression.size() + 2 <= 511)
        expression += "+1";
    auto rule = std::make_unique<DateRule>();
    ParseDateRule(expression.c_str(), *rule);
    EXPECT_EQ(rule->fault, RuleFault::None);
    EXPECT_EQ(rule->stepCount, 254);
    EXPECT_EQ(rule->steps[253].days, 1);
}

// The year 2009 displayed on Monday 2009-06-15, as in the expression tests.
class DateRuleEvaluation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_cal = StoreOfYear(kShown.year); }
    static void TearDownTestSuite() { s_cal.reset(); }

    static DayEntry& Read(const std::string& expression)
    {
        DayEntry& e = s_cal->m_almanacDays[0];
        CCalendar::ResetDayEntry(e);
        e.name = "N";
        e.expression = expression;
        ParseDateRule(e.expression.c_str(), e.rule);
        return e;
    }

    // The fatal message of an evaluation; empty when there is none.
    static std::string Evaluate()
    {
        try {
            EvaluateDateRule(*s_cal, kShown, s_cal->m_almanacDays[0]);
        } catch (const FatalCalled& fatal) {
            return fatal.message;
        }
        return {};
    }

    static std::unique_ptr<CCalendar> s_cal;
    FakeHost m_host;
};

std::unique_ptr<CCalendar> DateRuleEvaluation::s_cal;

TEST_F(DateRuleEvaluation, EvaluationNeverReadsTheText)
{
    DayEntry& e = Read("1/Mon2+3<十二支・丑|Deg90");
    ASSERT_EQ(Evaluate(), "");
    const int month = e.month, day = e.day;
    EXPECT_EQ(month, 1);
    EXPECT_GT(day, 15);  // January 12, then 15, then the next 丑 day

    e.expression.assign(kTextSize - 1, 'x');  // "xxx…" reads as month 0 without "/"
    e.month = e.day = 0;
    EXPECT_EQ(Evaluate(), "");
    EXPECT_EQ(e.month, month);
    EXPECT_EQ(e.day, day);
}

TEST_F(DateRuleEvaluation, AFaultIsReportedOnlyWhenTheEvaluationReachesIt)
{
    const std::string farOut = "1/1+99999+99999+99999+99999";  // past 3000: the rest is not evaluated
    const struct {
        std::string expression;
        const char* message;
    } cases[] = {
        {"6/Sun0<xyz", ""},  // the displayed day is no Sunday: the rule does not apply
        {"6/Mon0<xyz", "Nの表現式(null)に誤りがあります"},
        {"6/Sun0|x", ""},
        {"6/Mon0|x", "日付表現式 N の x に誤りがあります"},
        {farOut + "+", ""},
        {farOut + "|x", ""},
        {"1/1+99999+99999+99999+", "Nの表現式+に誤りがあります"},
    };
    for (const auto& c : cases) {
        Read(c.expression);
        EXPECT_EQ(Evaluate(), c.message) << c.expression;
    }
}

// The weekday (DayOfWeek, and as the expressions count it), stem and branch of a day, by the
// day number, are those of its Julian day for the months the engine gives, and days that
// overflow them either way.
TEST(KeywordValueOn, TheJulianDaysCounts)
{
    const auto wrapped = [](long long count, int cycle) { return static_cast<int>((count % cycle + cycle) % cycle); };
    for (int year = kFirstCalendarYear - 2; year <= kLastCalendarYear + 2; year += 3) {
        for (int month = 0; month <= 14; ++month) {
            for (int day = -400; day <= 800; day += 7) {
                const double julian = JulianDay(year, month, day);
                const auto weekday = static_cast<long long>(julian + 2) % 7;
                ASSERT_EQ(DayOfWeek(year, month, day), weekday) << year << ' ' << month << ' ' << day;
                ASSERT_EQ(KeywordValueOn(DayKind::Weekday, {year, month, day}), wrapped(weekday, 7))
                    << year << ' ' << month << ' ' << day;
                ASSERT_EQ(KeywordValueOn(DayKind::Stem, {year, month, day}),
                          wrapped(static_cast<long long>(julian), 10))
                    << year << ' ' << month << ' ' << day;
                ASSERT_EQ(KeywordValueOn(DayKind::Branch, {year, month, day}),
                          wrapped(static_cast<long long>(julian + 2), 12))
                    << year << ' ' << month << ' ' << day;
            }
        }
    }
}

}  // namespace

// Date expressions, value to day: the day of the computed year on which a parsed rule falls,
// seen from a displayed date. Nothing is allocated unless the rule is malformed.

#include "CalendarStore.h"

#include "io/EngineHost.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

inline constexpr std::string_view kBadExpression{"%sの表現式%sに誤りがあります"};
inline constexpr std::string_view kBadCutOff{"日付表現式 %s の %s に誤りがあります"};

// A principal phase recurs within 30 days; the searches stop after twice that.
constexpr int kPhaseSearchSteps = 62;

// Fills the two %s of a message; the fatal path may allocate.
[[noreturn]] void ReportBadExpression(std::string_view format, const char* name, const char* detail)
{
    std::string message;
    std::string_view rest = format;
    for (const char* argument : {name, detail}) {
        const std::size_t at = rest.find("%s");
        message.append(rest.substr(0, at));
        message.append(argument);
        rest.remove_prefix(at + 2);
    }
    message.append(rest);
    Host().Fatal(message.c_str());
    std::abort();  // not reached: the host ends the process
}

// The rule's fault, with the text of the expression from its place on, or "(null)".
[[noreturn]] void ReportFault(const DayEntry& e)
{
    const DateRule& rule = e.rule;
    const char* place = rule.faultPlace < 0 ? "(null)" : e.expression.c_str() + rule.faultPlace;
    ReportBadExpression(rule.fault == RuleFault::CutOff ? kBadCutOff : kBadExpression, e.name.c_str(), place);
}

int MonthLength(int year, int month)
{
    int day = 1;
    NormalizeDate(year, month, day);
    return DaysInMonth(year, month);
}

int Cycle(DayKind kind)
{
    switch (kind) {
    case DayKind::Weekday:
        return 7;
    case DayKind::Stem:
        return 10;
    case DayKind::Branch:
        return 12;
    case DayKind::MoonPhase:
        break;
    }
    return 1;
}

// Weekday, stem or branch of a day (the day may lie outside the month), lifted into [0, cycle).
int Property(DayKind kind, int year, int month, int day)
{
    long long count = 0;
    // For months 0..14 the Julian day is the day number plus 2440587.5 (the day enters both
    // linearly), so the counts below are whole day numbers where the Julian day is positive.
    if (const std::int64_t julian = DayNumber(year, month, day) + 2440587; month >= 0 && month <= 14 && julian >= 0) {
        const int cycle = Cycle(kind);
        const std::int64_t shifted = kind == DayKind::Stem ? julian : julian + 2;
        return static_cast<int>(shifted % cycle);
    }
    switch (kind) {
    case DayKind::Weekday:
        count = DayOfWeek(year, month, day);
        break;
    case DayKind::Stem:
        count = static_cast<long long>(JulianDay(year, month, day));
        break;
    case DayKind::Branch:
        count = static_cast<long long>(JulianDay(year, month, day) + 2);
        break;
    case DayKind::MoonPhase:
        break;
    }
    const int cycle = Cycle(kind);
    return static_cast<int>((count % cycle + cycle) % cycle);
}

// The n-th day of the keyword in e.month. False when an ordinal 0 names a property the
// displayed date lacks: the rule then does not apply.
bool ApplyOrdinal(const CYearTables& cal, const DateTriple& displayed, DayEntry& e, const DayKeyword& keyword, int n)
{
    if (n < 0)
        return true;
    const int year = cal.m_year;
    const int month = e.month;
    if (keyword.kind == DayKind::MoonPhase) {
        const std::int64_t dayZero = DayNumber(year, month, 0);
        for (int d = 0; d <= 31; ++d) {
            if (cal.MoonPhaseOn(dayZero + d) == n) {
                e.day = d;
                break;
            }
        }
        return true;
    }

    const int cycle = Cycle(keyword.kind);
    if (n == 0) {
        if (Property(keyword.kind, year, displayed.month, displayed.day) != keyword.value)
            return false;
        e.day = displayed.day;
        return true;
    }
    int first = 1;
    while (first < cycle && Property(keyword.kind, year, month, first) != keyword.value)
        ++first;
    if (n == 99) {
        const int length = MonthLength(year, month);
        int last = first;
        while (last + cycle <= length)
            last += cycle;
        e.day = last;
    } else {
        e.day = first + (n - 1) * cycle;
    }
    return true;
}

// "<": the first day with the keyword's property on or after e.month/e.day.
void SeekForward(const CYearTables& cal, DayEntry& e, const DayKeyword& keyword)
{
    const int year = cal.m_year;
    if (keyword.kind != DayKind::MoonPhase) {
        const int cycle = Cycle(keyword.kind);
        const int property = Property(keyword.kind, year, e.month, e.day);
        int k = 0;
        while ((property + k) % cycle != keyword.value)
            ++k;
        e.day += k;
        return;
    }
    // Days are walked as they come: a start past the month's end goes on in the next month.
    const int day = e.day;
    const std::int64_t start = DayNumber(year, e.month, day);
    for (int k = 0; k < kPhaseSearchSteps; ++k) {
        if (cal.MoonPhaseOn(start + k) == keyword.value) {
            e.day = day + k;
            return;
        }
    }
}

// ">": the last day with the keyword's property on or before e.month/e.day.
void SeekBackward(const CYearTables& cal, DayEntry& e, const DayKeyword& keyword)
{
    const int year = cal.m_year;
    if (keyword.kind != DayKind::MoonPhase) {
        const int cycle = Cycle(keyword.kind);
        const int property = Property(keyword.kind, year, e.month, e.day);
        int k = 0;
        while ((property - k + cycle) % cycle != keyword.value)
            ++k;
        e.day -= k;
        return;
    }
    const int day = e.day;
    const std::int64_t start = DayNumber(year, e.month, day);
    for (int k = 0; k < kPhaseSearchSteps; ++k) {
        if (cal.MoonPhaseOn(start - k) == keyword.value) {
            e.day = day - k;
            return;
        }
    }
}

// "=": the nearest day with the keyword's property; the earlier one at equal distance.
void SeekNearest(const CYearTables& cal, DayEntry& e, const DayKeyword& keyword)
{
    const int year = cal.m_year;
    if (keyword.kind != DayKind::MoonPhase) {
        const int cycle = Cycle(keyword.kind);
        const int property = Property(keyword.kind, year, e.month, e.day);
        for (int k = 0; k < cycle; ++k) {
            if ((property - k + cycle) % cycle == keyword.value) {
                e.day -= k;
                return;
            }
            if ((property + k) % cycle == keyword.value) {
                e.day += k;
                return;
            }
        }
        return;
    }
    const int day = e.day;
    const std::int64_t start = DayNumber(year, e.month, day);
    for (int k = 0; k < kPhaseSearchSteps; ++k) {
        for (int offset : {-k, k}) {
            if (cal.MoonPhaseOn(start + offset) == keyword.value) {
                e.day = day + offset;
                return;
            }
        }
    }
}

// The cut-off after "|" cancels the rule (day 0) from its limit on.
void ApplyCutOff(const CYearTables& cal, DayEntry& e)
{
    const DateRule& rule = e.rule;
    bool cancel = false;
    if (rule.cutOff == CutOffKind::SunLongitude) {
        int month = 0, day = 0;
        cal.DateOfSunLongitude(rule.cutOffValue, month, day);
        cancel = e.month > month || (e.month == month && e.day >= day);
    } else {
        cancel = e.month >= rule.cutOffValue;
    }
    if (cancel)
        e.day = 0;
}

// More than a year outside the calendar's years: nothing there can come back into them
// without a walk that costs far more than it could give.
bool FarOutsideRange(int year, int month, int day)
{
    static constexpr std::int64_t kFirst = DayNumber(kFirstCalendarYear - 1, 1, 1);
    static constexpr std::int64_t kLast = DayNumber(kLastCalendarYear + 1, 12, 31);
    const std::int64_t n = DayNumber(year, month, day);
    return n < kFirst || n > kLast;
}

}  // namespace

bool AppliesOn(const DateRule& rule, const DateTriple& displayed)
{
    if (!rule.dayByKeyword || rule.day != 0 || rule.fault == RuleFault::Base || rule.fault == RuleFault::Day ||
        rule.dayKeyword.kind == DayKind::MoonPhase)
        return true;
    return Property(rule.dayKeyword.kind, displayed.year, displayed.month, displayed.day) == rule.dayKeyword.value;
}

int KeywordValueOn(DayKind kind, const DateTriple& day)
{
    return Property(kind, day.year, day.month, day.day);
}

int KeywordCycle(const DateRule& rule)
{
    return rule.dayByKeyword ? Cycle(rule.dayKeyword.kind) : 1;
}

void EvaluateDateRule(const CYearTables& year, const DateTriple& displayed, DayEntry& e)
{
    const CYearTables& tables = year;
    const int computedYear = tables.m_year;
    const DateRule& rule = e.rule;
    const int previousMonth = e.month, previousDay = e.day, previousLunar = e.lunar;

    if (rule.base == RuleBase::SunLongitude) {
        if (rule.fault == RuleFault::Base)
            ReportFault(e);
        tables.DateOfSunLongitude(rule.degrees, e.month, e.day);
    } else {
        e.lunar = rule.base == RuleBase::Old ? 1 : 0;
        if (rule.fault == RuleFault::Base)
            ReportFault(e);
        e.month = rule.month == 0 ? displayed.month : rule.month;
        if (rule.fault == RuleFault::Day)
            ReportFault(e);
        if (!rule.dayByKeyword) {
            e.day = rule.day;
        } else if (!ApplyOrdinal(tables, displayed, e, rule.dayKeyword, rule.day)) {
            e.month = previousMonth;
            e.day = previousDay;
            e.lunar = previousLunar;
            return;
        }
    }

    for (int i = 0; i < rule.stepCount; ++i) {
        const RuleStep& step = rule.steps[i];
        switch (step.op) {
        case RuleOp::Add:
            e.day += step.days;
            if (FarOutsideRange(computedYear, e.month, e.day))
                return;  // left unnormalised, the entry matches no day of this year
            break;
        case RuleOp::Forward:
            SeekForward(tables, e, step.Keyword());
            break;
        case RuleOp::Backward:
            SeekBackward(tables, e, step.Keyword());
            break;
        case RuleOp::Nearest:
            SeekNearest(tables, e, step.Keyword());
            break;
        }
    }
    if (rule.fault == RuleFault::Operation)
        ReportFault(e);

    if (e.month == 0)
        return;
    // A date that normalises into another year stays unnormalised and so matches no day.
    int y = computedYear, month = e.month, day = e.day;
    NormalizeDate(y, month, day);
    if (y == computedYear) {
        e.month = month;
        e.day = day;
    }
    if (rule.fault == RuleFault::CutOff)
        ReportFault(e);
    if (rule.cutOff != CutOffKind::None)
        ApplyCutOff(tables, e);
}

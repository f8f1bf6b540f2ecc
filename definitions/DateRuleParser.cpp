// Date expressions, text to value. The expression is scanned byte by byte in place, as far
// as its first malformed part; a byte of a multi-byte character is never an ASCII one.

#include "DateRule.h"

#include "calendar/MoonPhaseNames.h"
#include "io/Digits.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

struct DayKeywordText {
    std::string_view text;
    DayKeyword keyword;
};

constexpr DayKeywordText kDayKeywords[] = {
    {"Sun", {DayKind::Weekday, 0}},
    {"Mon", {DayKind::Weekday, 1}},
    {"Tue", {DayKind::Weekday, 2}},
    {"Wed", {DayKind::Weekday, 3}},
    {"Thr", {DayKind::Weekday, 4}},
    {"Fri", {DayKind::Weekday, 5}},
    {"Sat", {DayKind::Weekday, 6}},
    {"十干・甲", {DayKind::Stem, 0}},
    {"十干・乙", {DayKind::Stem, 1}},
    {"十干・丙", {DayKind::Stem, 2}},
    {"十干・丁", {DayKind::Stem, 3}},
    {"十干・戊", {DayKind::Stem, 4}},
    {"十干・己", {DayKind::Stem, 5}},
    {"十干・庚", {DayKind::Stem, 6}},
    {"十干・辛", {DayKind::Stem, 7}},
    {"十干・壬", {DayKind::Stem, 8}},
    {"十干・癸", {DayKind::Stem, 9}},
    {"十二支・子", {DayKind::Branch, 0}},
    {"十二支・丑", {DayKind::Branch, 1}},
    {"十二支・寅", {DayKind::Branch, 2}},
    {"十二支・卯", {DayKind::Branch, 3}},
    {"十二支・辰", {DayKind::Branch, 4}},
    {"十二支・巳", {DayKind::Branch, 5}},
    {"十二支・午", {DayKind::Branch, 6}},
    {"十二支・未", {DayKind::Branch, 7}},
    {"十二支・甲", {DayKind::Branch, 8}},  // the traditional files write 申 this way
    {"十二支・申", {DayKind::Branch, 8}},
    {"十二支・酉", {DayKind::Branch, 9}},
    {"十二支・戌", {DayKind::Branch, 10}},
    {"十二支・亥", {DayKind::Branch, 11}},
    {kMoonPhaseNames[0], {DayKind::MoonPhase, 0}},
    {kMoonPhaseNames[1], {DayKind::MoonPhase, 90}},
    {kMoonPhaseNames[2], {DayKind::MoonPhase, 180}},
    {kMoonPhaseNames[3], {DayKind::MoonPhase, 270}},
};

// Where a day keyword may start (besides a digit, which starts a day number).
constexpr std::string_view kDayTokenStarts[] = {
    "F", "M", "S", "T", "W", "十干", "十二支", "新", "上", "満", "下",
};

inline constexpr std::string_view kOld{"旧"};
inline constexpr std::string_view kDeg = "Deg";
inline constexpr std::string_view kOperators = "+-<=>|";

constexpr int kNone = -1;
// Numbers read from an expression saturate here, so sums of days stay far from overflow.
constexpr int kNumberLimit = 99999;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether s starts with the bytes of word; stops at the first difference, so never passes a NUL.
bool StartsWith(const char* s, std::string_view word)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (s[i] != word[i])
            return false;
    }
    return true;
}

// The number at p, within the expression's limits; no digits give 0. ASCII digits only: the
// expression is scanned for them byte by byte.
int ReadNumber(const char* text, int p, digits::Sign sign)
{
    const int value = digits::ReadInt(text + p, sign).value;
    return std::clamp(value, -kNumberLimit, kNumberLimit);
}

int ReadDigits(const char* text, int p)
{
    return ReadNumber(text, p, digits::Sign::No);
}

// An optional sign and digits.
int ReadSigned(const char* text, int p)
{
    return ReadNumber(text, p, digits::Sign::Allowed);
}

// Digits with an optional fraction, as in "22.5"; the fraction keeps nine digits.
double ReadDegrees(const char* text, int p)
{
    const digits::IntRead whole = digits::ReadInt(text + p, digits::Sign::No);
    double value = std::min(whole.value, kNumberLimit);
    p += static_cast<int>(whole.length);
    if (text[p] == '.') {
        long long fraction = 0, scale = 1;
        for (++p; IsDigit(text[p]); ++p) {
            if (scale < 1000000000LL) {
                fraction = fraction * 10 + (text[p] - '0');
                scale *= 10;
            }
        }
        value += static_cast<double>(fraction) / static_cast<double>(scale);
    }
    return value;
}

// The scans below examine the bytes after p, byte by byte; p may be the terminating NUL.
int FindNextOperator(const char* text, int p)
{
    if (text[p] == '\0')
        return kNone;
    for (int i = p + 1; text[i] != '\0'; ++i) {
        if (kOperators.find(text[i]) != std::string_view::npos)
            return i;
    }
    return kNone;
}

int FindNextDigit(const char* text, int p)
{
    if (text[p] == '\0')
        return kNone;
    for (int i = p + 1; text[i] != '\0'; ++i) {
        if (IsDigit(text[i]))
            return i;
    }
    return kNone;
}

int FindDayToken(const char* text, int p)
{
    if (text[p] == '\0')
        return kNone;
    for (int i = p + 1; text[i] != '\0'; ++i) {
        if (IsDigit(text[i]))
            return i;
        for (const std::string_view start : kDayTokenStarts) {
            if (StartsWith(text + i, start))
                return i;
        }
    }
    return kNone;
}

const DayKeywordText* ParseDayKeyword(const char* at)
{
    for (const DayKeywordText& keyword : kDayKeywords) {
        if (StartsWith(at, keyword.text))
            return &keyword;
    }
    return nullptr;
}

void SetFault(DateRule& rule, RuleFault fault, int place)
{
    rule.fault = fault;
    rule.faultPlace = place;
}

// The base; returns the position after which the operations are sought, or kNone at a fault.
int ParseBase(const char* text, DateRule& rule)
{
    int scan = 0;
    if (StartsWith(text, kDeg)) {
        rule.base = RuleBase::SunLongitude;
        scan = FindNextDigit(text, 0);
        if (scan == kNone) {
            SetFault(rule, RuleFault::Base, kNone);
            return kNone;
        }
        rule.degrees = ReadDegrees(text, scan);
        return scan;
    }

    int month = 0;
    if (StartsWith(text, kOld)) {
        rule.base = RuleBase::Old;
        scan = FindNextDigit(text, 0);
        if (scan == kNone) {
            SetFault(rule, RuleFault::Base, kNone);
            return kNone;
        }
        month = ReadDigits(text, scan);
    } else {
        rule.base = RuleBase::Civil;
        month = ReadSigned(text, 0);
    }
    if (month < 0 || month > 12) {
        SetFault(rule, RuleFault::Base, scan);
        return kNone;
    }
    rule.month = month;

    const char* slash = std::strchr(text + scan, '/');
    const int token = slash ? FindDayToken(text, static_cast<int>(slash - text)) : kNone;
    if (token == kNone) {
        SetFault(rule, RuleFault::Day, kNone);
        return kNone;
    }
    if (IsDigit(text[token])) {
        rule.day = ReadDigits(text, token);
        return token;
    }
    const DayKeywordText* keyword = ParseDayKeyword(text + token);
    if (!keyword) {
        SetFault(rule, RuleFault::Day, kNone);
        return kNone;
    }
    scan = token + static_cast<int>(keyword->text.size());
    rule.dayByKeyword = true;
    rule.dayKeyword = keyword->keyword;
    rule.day = ReadSigned(text, scan);
    return scan;
}

// The text after "|".
void ParseCutOff(const char* text, int at, DateRule& rule)
{
    const char* cutOff = text + at;
    if (StartsWith(cutOff, kDeg)) {
        rule.cutOff = CutOffKind::SunLongitude;
        rule.cutOffValue = ReadSigned(cutOff, static_cast<int>(kDeg.size()));
    } else if (IsDigit(cutOff[0])) {
        rule.cutOff = CutOffKind::Month;
        rule.cutOffValue = ReadDigits(cutOff, 0);
    } else {
        SetFault(rule, RuleFault::CutOff, at);
    }
}

}  // namespace

void ParseDateRule(const char* text, DateRule& rule)
{
    // Every field but the steps, which stepCount covers.
    rule.base = RuleBase::Civil;
    rule.degrees = 0;
    rule.month = 0;
    rule.dayByKeyword = false;
    rule.dayKeyword = {};
    rule.day = 0;
    rule.stepCount = 0;
    rule.cutOff = CutOffKind::None;
    rule.cutOffValue = 0;
    rule.fault = RuleFault::None;
    rule.faultPlace = kNone;

    int scan = ParseBase(text, rule);  // the position after which operations are sought
    if (scan == kNone)
        return;
    for (int op = FindNextOperator(text, scan); op != kNone; op = FindNextOperator(text, scan)) {
        const char c = text[op];
        if (c == '|') {
            ParseCutOff(text, op + 1, rule);
            return;
        }
        if (rule.stepCount == kRuleStepCapacity)
            return;  // not reached: see kRuleStepCapacity
        RuleStep& step = rule.steps[rule.stepCount];
        if (c == '+' || c == '-') {
            scan = FindNextDigit(text, op);
            if (scan == kNone) {
                SetFault(rule, RuleFault::Operation, op);
                return;
            }
            const int days = ReadDigits(text, scan);
            step = {RuleOp::Add, DayKind::Weekday, 0, c == '+' ? days : -days};
            ++rule.stepCount;
            continue;
        }
        scan = FindDayToken(text, op);
        if (scan == kNone) {
            SetFault(rule, RuleFault::Operation, kNone);
            return;
        }
        const DayKeywordText* keyword = ParseDayKeyword(text + scan);
        if (!keyword) {
            SetFault(rule, RuleFault::Operation, scan);
            return;
        }
        const RuleOp seek = c == '<' ? RuleOp::Forward : c == '>' ? RuleOp::Backward : RuleOp::Nearest;
        step = {seek, keyword->keyword.kind, keyword->keyword.value, 0};
        ++rule.stepCount;
    }
}

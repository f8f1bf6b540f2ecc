#pragma once
// A date expression as the reader of its file parses it, once: a base, the operations in
// order, a cut-off, and the first malformed part. The evaluator (CCalendar::EvaluateEntry,
// DateRuleEvaluator.cpp) works from this value alone and reports the malformed part when it
// reaches it, so an expression fails when and as it failed while it was scanned at each
// evaluation.

#include <cstdint>

enum class DayKind : std::uint8_t { Weekday, Stem, Branch, MoonPhase };

struct DayKeyword {
    DayKind kind;
    std::int16_t value;  // weekday 0..6, stem 0..9, branch 0..11, phase code 0/90/180/270
};

// "Deg…", "m/…" and "旧m/…".
enum class RuleBase : std::uint8_t { SunLongitude, Civil, Old };

// One operation: "+n" or "-n" (Add, days signed), "<", ">" or "=" with a keyword.
enum class RuleOp : std::uint8_t { Add, Forward, Backward, Nearest };

// Eight bytes: the keyword of a seek is held as its two fields.
struct RuleStep {
    RuleOp op;
    DayKind kind;        // Forward, Backward, Nearest: the keyword
    std::int16_t value;  // ...and its value
    std::int32_t days;   // Add
    DayKeyword Keyword() const { return {kind, value}; }
};
static_assert(sizeof(RuleStep) == 8);

// What follows "|": the rule holds before the day the sun reaches cutOffValue degrees, or in
// the months before month cutOffValue.
enum class CutOffKind : std::uint8_t { None, SunLongitude, Month };

// Where the first malformed part stands; parsing stops there, and evaluation reports it when it
// gets that far: Base before the month is set, Day before the day, Operation after the
// operations before it, CutOff in place of the cut-off.
enum class RuleFault : std::uint8_t { None, Base, Day, Operation, CutOff };

// Each operation takes at least two bytes of an expression of at most 511.
inline constexpr int kRuleStepCapacity = 256;

// A plain record, as the store's are: ParseDateRule sets every field (a reset entry holds the
// rule of the empty expression).
struct DateRule {
    RuleBase base;
    double degrees;  // SunLongitude
    int month;       // Civil, Old: 1..12, 0 the displayed month
    // The day part of Civil and Old: a number, or a keyword and its ordinal (99 the last, 0 the
    // displayed day when it has the keyword's property, negative none).
    bool dayByKeyword;
    DayKeyword dayKeyword;
    int day;  // the day, or the ordinal
    CutOffKind cutOff;
    int cutOffValue;
    RuleFault fault;
    int faultPlace;  // offset in the expression of the text the message quotes; -1 "(null)"
    int stepCount;
    RuleStep steps[kRuleStepCapacity];  // the first stepCount are set
};

// Parses a NUL-terminated UTF-8 expression into rule. Never fails: a
// malformed part is kept in rule.fault.
void ParseDateRule(const char* expression, DateRule& rule);

#pragma once
// The conditions of `tavrine-cal find`: the words a day is searched by, and whether a day's
// facts satisfy one.

#include "definitions/Event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CCalendar;
struct DayFacts;

enum class ConditionKind {
    Weekday,          // 日 .. 土, or 日曜日 .. 土曜日
    Rokuyo,           // 先勝 .. 赤口
    AnyHoliday,       // 祝日: a holiday or an extra holiday
    HolidayCategory,  // 振替休日 or 国民の休日, as the export's categories call them
    HolidayName,      // a name of the holiday file
    SelectedDay,      // a name of the selected-day file
};

struct DayCondition {
    ConditionKind kind = ConditionKind::Weekday;
    int value = -1;    // the weekday 0..6 or the six-day label 0..5
    std::string name;  // a holiday's or selected day's name (CP932), or the category (UTF-8)
};

// The condition a word of the command line names (UTF-8, as the output is), by the built-in
// names and the names of the store's files; nullopt when it names none.
std::optional<DayCondition> ParseCondition(std::string_view word, const CCalendar& store);

// What of the day satisfies the condition (CP932): the weekday, the six-day label, the
// holiday's or the selected day's name; empty when it does not hold.
std::string_view Satisfied(const DayFacts& facts, const DayCondition& condition);

// The kinds of events the conditions look at: the day query gathers no others.
EventKinds KindsLookedAt(const std::vector<DayCondition>& conditions);

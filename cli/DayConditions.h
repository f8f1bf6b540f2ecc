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
    Appointment,      // an appointment's title
};

struct DayCondition {
    ConditionKind kind = ConditionKind::Weekday;
    int value = -1;    // the weekday 0..6 or the six-day label 0..5
    std::string name;  // a holiday's or selected day's name, an appointment's title, or the category
    // Two words name the same condition ("土" and "土曜日").
    bool operator==(const DayCondition&) const = default;
};

// The condition a word names among find's own words: 祝日, the extra holidays' categories,
// the weekdays and the six-day labels; nullopt for any other.
std::optional<DayCondition> BuiltInCondition(std::string_view word);

// The condition a word of the command line names (UTF-8, as the output is), by the built-in
// names and the names of the store's files; nullopt when it names none.
std::optional<DayCondition> ParseCondition(std::string_view word, const CCalendar& store);

// The condition of an appointment titled `word` (UTF-8), for a word that names no other.
DayCondition AppointmentCondition(std::string_view word);

// The names of the selected-day file (UTF-8, each once, in the file's order) that are one of
// find's own words: a search by them finds the built-in condition, never the selected day.
std::vector<std::string> ShadowedSelectedDays(const CCalendar& store);

// What of the day satisfies the condition: the weekday, the six-day label, the holiday's or
// the selected day's name, the appointment's title; empty when it does not hold.
std::string_view Satisfied(const DayFacts& facts, const DayCondition& condition);

// The kinds of events the conditions look at: the day query gathers no others.
EventKinds KindsLookedAt(const std::vector<DayCondition>& conditions);

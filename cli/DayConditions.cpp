/*
 * Turns a search word into a condition and tests a day's facts against such conditions. A word is
 * compared with the built-in words first and with the names in the store after that, and the
 * condition it gives carries either a number or a text to compare. The event kinds the conditions
 * need are worked out separately, so that the facts can be gathered with them before the test
 * runs. The two switches over the condition kind therefore have to agree: an event kind missing
 * from the mask is one the test may never see.
 */
#include "cli/DayConditions.h"

#include "definitions/CalendarStore.h"
#include "definitions/DayFacts.h"
#include "definitions/HolidayNames.h"
#include "viewmodel/EventKinds.h"
#include "viewmodel/ViewNames.h"

#include <array>
#include <cstring>

namespace {

inline constexpr std::string_view kWeekdaySuffix{"曜日"};
inline constexpr std::string_view kAnyHoliday = "祝日";
// The extra holidays by the categories the export gives them.
constexpr std::array kExtraHolidayCategories{std::string_view("振替休日"), std::string_view("国民の休日")};

}  // namespace

std::optional<DayCondition> BuiltInCondition(std::string_view word)
{
    if (word == kAnyHoliday)
        return DayCondition{ConditionKind::AnyHoliday, -1, {}};
    for (const std::string_view category : kExtraHolidayCategories) {
        if (word == category)
            return DayCondition{ConditionKind::HolidayCategory, -1, std::string(category)};
    }
    if (word.empty())
        return std::nullopt;
    // Either printed name is stored as its category's text, so the condition equals the one the
    // category word itself gives.
    const std::string name(word);
    // The names day prints for the two categories.
    if (name == kSubstituteHolidayName || name == kInBetweenHolidayName)
        return DayCondition{ConditionKind::HolidayCategory, -1,
                            std::string(kExtraHolidayCategories[name == kSubstituteHolidayName ? 0 : 1])};
    for (int weekday = 0; weekday < kDaysPerWeek; ++weekday) {
        const std::string_view day = WeekdayName(weekday);
        // The starts_with test also keeps substr within the name. "土曜日" without "土" leaves "曜日"
        // and matches; "土曜" leaves "曜" and does not.
        if (name == day || (name.starts_with(day) && std::string_view(name).substr(day.size()) == kWeekdaySuffix))
            return DayCondition{ConditionKind::Weekday, weekday, {}};
    }
    for (int label = 0; label < 6; ++label) {
        if (name == RokuyoName(label))
            return DayCondition{ConditionKind::Rokuyo, label, {}};
    }
    return std::nullopt;
}

std::optional<DayCondition> ParseCondition(std::string_view word, const CCalendar& store)
{
    if (std::optional<DayCondition> builtIn = BuiltInCondition(word))
        return builtIn;
    if (word.empty())
        return std::nullopt;
    const std::string name(word);
    // Selected days are searched before holidays, so a name found in both lists gives the
    // SelectedDay condition.
    for (int i = 0; i < store.m_selectedDayCount; ++i) {
        if (name == store.m_selectedDays[i].name)
            return DayCondition{ConditionKind::SelectedDay, -1, name};
    }
    for (int i = 0; i < store.m_holidayCount; ++i) {
        if (name == store.m_holidays[i].name)
            return DayCondition{ConditionKind::HolidayName, -1, name};
    }
    return std::nullopt;
}

// Looks nothing up, so any word gives a condition; whether an appointment has that title shows
// only when Satisfied compares it with a day's events.
DayCondition AppointmentCondition(std::string_view word)
{
    return DayCondition{ConditionKind::Appointment, -1, std::string(word)};
}

std::vector<std::string> ShadowedSelectedDays(const CCalendar& store)
{
    std::vector<std::string> names;
    for (int i = 0; i < store.m_selectedDayCount; ++i) {
        const SelectedDayRule& rule = store.m_selectedDays[i];
        // An entry whose first is another index is passed over, which keeps a repeated name from
        // being listed again.
        if (rule.first == i && BuiltInCondition(rule.name))
            names.push_back(rule.name);
    }
    return names;
}

// The result is a view, not a copy, so the text behind an event's name must outlive its use.
std::string_view Satisfied(const DayFacts& facts, const DayCondition& condition)
{
    const Event* holiday = facts.Holiday();
    switch (condition.kind) {
    case ConditionKind::Weekday:
        return facts.weekday == condition.value ? WeekdayName(facts.weekday) : std::string_view{};
    case ConditionKind::Rokuyo:
        // Parsed conditions hold 0 to 5 here, so a day whose label is -1 matches none of them.
        return facts.rokuyo == condition.value ? RokuyoName(facts.rokuyo) : std::string_view{};
    case ConditionKind::AnyHoliday:
        return holiday ? holiday->name : std::string_view{};
    case ConditionKind::HolidayCategory:
        // The null test must come first, since FactsOf is given the dereferenced holiday. The
        // category is compared, but the holiday's own name is returned.
        return holiday && condition.name == FactsOf(*holiday).category ? holiday->name : std::string_view{};
    case ConditionKind::HolidayName:
        return holiday && condition.name == holiday->name ? holiday->name : std::string_view{};
    case ConditionKind::SelectedDay:
        for (const Event& e : facts.events) {
            if (e.kind == KindSelectedDay && condition.name == e.name)
                return e.name;
        }
        return {};
    case ConditionKind::Appointment:
        for (const Event& e : facts.events) {
            if (e.kind == KindSchedule && condition.name == e.name)
                return e.name;
        }
        return {};
    }
    return {};
}

EventKinds KindsLookedAt(const std::vector<DayCondition>& conditions)
{
    EventKinds kinds = 0;
    for (const DayCondition& condition : conditions) {
        switch (condition.kind) {
        // These two read plain fields of the facts, so a search by them alone leaves the mask 0.
        case ConditionKind::Weekday:
        case ConditionKind::Rokuyo:
            break;
        case ConditionKind::AnyHoliday:
        case ConditionKind::HolidayCategory:
        case ConditionKind::HolidayName:
            // Satisfied reads all three through facts.Holiday(), so each asks for both kinds.
            kinds |= KindBit(KindHoliday) | KindBit(KindExtraHoliday);
            break;
        case ConditionKind::SelectedDay:
            kinds |= KindBit(KindSelectedDay);
            break;
        case ConditionKind::Appointment:
            kinds |= KindBit(KindSchedule);
            break;
        }
    }
    return kinds;
}

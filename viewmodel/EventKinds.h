#pragma once
// What each kind of event is, one row per kind: its colour in the window's lists and on a
// terminal, its word in the dump, its iCalendar category, the ics item that holds it and its
// place among the kinds of one day. Texts are UTF-8.

#include "definitions/Event.h"
#include "definitions/HolidayNames.h"
#include "viewmodel/ViewStyles.h"

#include <array>
#include <cstddef>
#include <string_view>

struct EventKindFacts {
    EventKind kind;
    Rgb colour;                 // a list row's text
    std::string_view sgr;       // ANSI attributes of the same colour, "" for the terminal's own
    std::string_view dumpKind;  // the dump's and the export's word for it
    std::string_view category;  // iCalendar CATEGORIES, and the holiday category of --holiday
    std::string_view include;   // the --include item that holds it
    int listOrder;              // among the kinds of one day (and one table place), lower first
};

// Indexed by EventKind. The selected days take the almanac days' colour.
inline constexpr std::array<EventKindFacts, KindCount> kEventKinds{{
    {KindAlmanacDay, {0, 0, 0}, "", "almanac", "暦日", "almanac", 2},
    {KindHoliday, {255, 0, 0}, "31", "holiday", "祝日", "holiday", 0},
    {KindExtraHoliday, {255, 0, 0}, "31", "substitute", "振替休日", "holiday", 1},
    {KindUserDay, {0, 0, 255}, "34", "user", "記念日", "user", 4},
    {KindSchedule, {0, 140, 0}, "32", "schedule", "予定", "schedule", 5},
    {KindSelectedDay, {0, 0, 0}, "", "selected", "暦注", "selected", 3},
}};

// An extra holiday between two holidays: a substitute's colour and item, words of its own.
inline constexpr EventKindFacts kInBetweenHolidayFacts{KindExtraHoliday, {255, 0, 0}, "31", "between",
                                                       "国民の休日",     "holiday",   1};

namespace event_kinds {

constexpr bool RowsFollowTheKinds()
{
    for (std::size_t i = 0; i < kEventKinds.size(); ++i) {
        if (kEventKinds[i].kind != static_cast<EventKind>(i))
            return false;
    }
    return true;
}

constexpr bool OrdersDiffer()
{
    for (std::size_t i = 0; i < kEventKinds.size(); ++i) {
        for (std::size_t j = i + 1; j < kEventKinds.size(); ++j) {
            if (kEventKinds[i].listOrder == kEventKinds[j].listOrder)
                return false;
        }
    }
    return true;
}

}  // namespace event_kinds

static_assert(kEventKinds.size() == KindCount && event_kinds::RowsFollowTheKinds(),
              "one row per EventKind, in the order of its values");
static_assert(event_kinds::OrdersDiffer(), "every kind has a place of its own in the lists");

constexpr const EventKindFacts& FactsOf(EventKind kind)
{
    return kEventKinds[static_cast<std::size_t>(kind)];
}

// The facts of one event: an extra holiday is told apart by the name the holiday rules give it.
inline const EventKindFacts& FactsOf(const Event& event)
{
    if (event.kind == KindExtraHoliday && IsInBetweenHoliday(event.name))
        return kInBetweenHolidayFacts;
    return FactsOf(event.kind);
}

// Whether a comes before b among the kinds of one day.
constexpr bool ListsBefore(EventKind a, EventKind b)
{
    return FactsOf(a).listOrder < FactsOf(b).listOrder;
}

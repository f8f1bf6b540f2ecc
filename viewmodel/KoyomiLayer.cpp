/*
 * Supplies what the 暦注 layer adds: the longer old-date line and the marks of the week row.
 * MarkWeek fetches the facts of each cell's day and matches their events against kWeekMarks by way
 * of WeekMarkOf. The order of that table decides which mark a cell shows, while every matching
 * name is kept for its spoken name.
 */
#include "viewmodel/KoyomiLayer.h"

#include "calendar/Kanshi.h"
#include "definitions/DayQuery.h"
#include "viewmodel/DayNames.h"

#include <algorithm>

namespace {

struct WeekMark {
    std::string_view name;  // the selected day's name, as its file spells it
    std::string_view mark;
};

inline constexpr std::string_view kTenshanichi{"天赦日"};
inline constexpr std::string_view kTenshanichiMark{"天"};
inline constexpr std::string_view kIchiryuManbaibi{"一粒万倍日"};
inline constexpr std::string_view kIchiryuManbaibiMark{"万"};

// The days to begin things on, the strongest first: a day with both shows the first mark.
inline constexpr WeekMark kWeekMarks[] = {
    {kTenshanichi, kTenshanichiMark},
    {kIchiryuManbaibi, kIchiryuManbaibiMark},
};

}  // namespace

std::string KanshiOldDateLine(const std::string& oldDate, int kanshi)
{
    return oldDate + ' ' + KanshiName(kanshi);
}

std::string_view WeekMarkOf(const Event& event)
{
    if (event.kind != KindSelectedDay)
        return {};
    for (const WeekMark& mark : kWeekMarks) {
        // The match is by exact name, so a selected day spelled otherwise gets no mark.
        if (mark.name == event.name)
            return mark.mark;
    }
    return {};
}

void MarkWeek(WeekRow& week, const DayQuery& query, const DateTriple& displayed)
{
    const CCalendar& seen = query.Seen(displayed);
    for (WeekCell& cell : week) {
        const DayFacts facts = query.Facts(displayed, cell.date);
        std::string_view first;
        // The table drives the loop, not the events, so marks and names follow its order: a day
        // with both shows 天 and lists 天赦日, then 一粒万倍日.
        for (const WeekMark& mark : kWeekMarks) {
            if (std::none_of(facts.events.begin(), facts.events.end(),
                             [&mark](const Event& e) { return WeekMarkOf(e) == mark.mark; }))
                continue;
            if (first.empty())
                first = mark.mark;
            cell.marks.emplace_back(mark.name);
        }
        // A cell without a match keeps the mark and name it came with.
        if (first.empty())
            continue;
        cell.mark = first;
        // Comes after the loop because WeekCellName reads cell.marks to append the names.
        cell.name = WeekCellName(seen, cell);
    }
}

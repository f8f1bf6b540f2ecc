/*
 * Collects the events of the grid's date range by day number in one query, then adds them to the
 * grid and week cells that show those days. Appointment titles are kept apart from words that are
 * only spoken. Names are appended to, so both grid and week must already be filled, and a second
 * run would repeat the words.
 */
#include "viewmodel/AppointmentMarks.h"

#include "definitions/DayQuery.h"
#include "viewmodel/Format.h"

#include <map>

namespace {

inline constexpr std::string_view kCountFormat{" 予定 %d件"};

// What the day's events add to its cells, by day number.
struct DayMarks {
    std::vector<std::string> words;   // spoken after the name
    std::vector<std::string> titles;  // the appointments'
};

template <typename Cell>
void Mark(Cell& cell, const std::map<std::int64_t, DayMarks>& days)
{
    const auto found = days.find(DayNumber(cell.date));
    if (found == days.end())
        return;
    for (const std::string& word : found->second.words)
        cell.name += ' ' + word;
    cell.appointments = found->second.titles;
    // Adds nothing for a day that has words but no appointments.
    cell.name += AppointmentCount(cell.appointments.size());
}

}  // namespace

std::string AppointmentCount(std::size_t count)
{
    return count == 0 ? std::string() : FormatText(kCountFormat.data(), static_cast<int>(count));
}

void MarkAppointments(DayGrid& grid, WeekRow& week, const DayQuery& query, const DateTriple& displayed)
{
    // The week row lies inside the grid's six weeks.
    std::map<std::int64_t, DayMarks> days;
    for (const Event& e : query.Events(displayed, grid.front().date, grid.back().date)) {
        // A holiday is spoken here only outside the displayed year: with December 2009 displayed,
        // one on 1 January 2010 is added, one on 23 December 2009 is not.
        const bool holiday = e.kind == KindHoliday || e.kind == KindExtraHoliday;
        if (e.kind == KindSchedule)
            days[DayNumber(e.date)].titles.push_back(e.name);
        else if (e.kind == KindAlmanacDay || (holiday && e.date.year != displayed.year))
            days[DayNumber(e.date)].words.push_back(e.name);
    }
    for (DayCell& cell : grid)
        Mark(cell, days);
    for (WeekCell& cell : week)
        Mark(cell, days);
}

#include "viewmodel/AppointmentMarks.h"

#include "definitions/DayQuery.h"
#include "io/Cp932.h"
#include "viewmodel/Format.h"

#include <map>

namespace {

inline constexpr std::string_view kCountFormat{" 予定 %d件"};

template <typename Cell>
void Mark(Cell& cell, const std::map<std::int64_t, std::vector<std::string>>& titles)
{
    const auto found = titles.find(DayNumber(cell.date));
    if (found == titles.end())
        return;
    cell.appointments = found->second;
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
    std::map<std::int64_t, std::vector<std::string>> titles;
    for (const Event& e : query.Events(displayed, grid.front().date, grid.back().date)) {
        if (e.kind == KindSchedule)
            titles[DayNumber(e.date)].push_back(e.name);
    }
    for (DayCell& cell : grid)
        Mark(cell, titles);
    for (WeekCell& cell : week)
        Mark(cell, titles);
}

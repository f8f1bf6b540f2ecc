/*
 * Builds all parts of the view from one displayed date, with the store first brought to that date
 * by the query.
 */
#include "viewmodel/CalendarViewModel.h"

#include "definitions/DayQuery.h"
#include "viewmodel/AppointmentMarks.h"
#include "viewmodel/KoyomiLayer.h"

CalendarView RefreshView(const DayQuery& query, const DateTriple& displayed, const ViewOptions& options)
{
    CalendarView view;
    const CCalendar& seen = query.Seen(displayed);
    view.grid = FillDayGrid(seen, displayed);
    view.week = FillWeekCells(seen, displayed);
    if (options.koyomi)
        MarkWeek(view.week, query, displayed);
    // Needs both filled: it appends to their cell names and takes its date range from the grid.
    MarkAppointments(view.grid, view.week, query, displayed);
    view.panel = FillInfoPanel(query, displayed, options);
    return view;
}

#include "viewmodel/CalendarViewModel.h"

#include "definitions/DayQuery.h"

CalendarView RefreshView(const DayQuery& query, const DateTriple& displayed)
{
    CalendarView view;
    const CCalendar& seen = query.Seen(displayed);
    view.grid = FillDayGrid(seen, displayed);
    view.week = FillWeekCells(seen, displayed);
    view.panel = FillInfoPanel(query, displayed);
    return view;
}

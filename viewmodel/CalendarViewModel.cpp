#include "viewmodel/CalendarViewModel.h"

#include "definitions/TavrineDoc.h"

CalendarView RefreshView(const CTavrineDoc& doc)
{
    CalendarView view;
    view.grid = FillDayGrid(doc.m_calendar);
    view.week = FillWeekCells(doc.m_calendar);
    view.panel = FillInfoPanel(doc);
    return view;
}

#pragma once
// Everything the calendar view shows for the displayed date, filled in the window's order.

#include "view/DayGridModel.h"
#include "view/InfoPanelModel.h"

class CTavrineDoc;

struct CalendarView {
    DayGrid grid;     // the 42 day cells of full and month mode
    WeekRow week;     // the 7 week cells of week mode
    InfoPanel panel;  // header, information lines and both lists
};

// The grid, then the week row (which leaves the old-calendar date on the displayed day), then
// the panel that shows it.
CalendarView RefreshView(CTavrineDoc& doc);

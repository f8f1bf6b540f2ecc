#pragma once
// Everything the calendar view shows for the displayed date.

#include "viewmodel/DayGridModel.h"
#include "viewmodel/InfoPanelModel.h"

class CTavrineDoc;

struct CalendarView {
    DayGrid grid;     // the 42 day cells of full and month mode
    WeekRow week;     // the 7 week cells of week mode
    InfoPanel panel;  // header, information lines and both lists
};

// The grid, the week row and the panel; none moves the displayed date.
CalendarView RefreshView(const CTavrineDoc& doc);

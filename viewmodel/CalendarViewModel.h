#pragma once
// Everything the calendar view shows for the displayed date.

#include "viewmodel/DayGridModel.h"
#include "viewmodel/InfoPanelModel.h"
#include "viewmodel/ViewOptions.h"

class DayQuery;

struct CalendarView {
    DayGrid grid;     // the 42 day cells of full and month mode
    WeekRow week;     // the 7 week cells of week mode
    InfoPanel panel;  // header, information lines and both lists
};

// The grid, the week row and the panel of the displayed date, with the layers the options show.
CalendarView RefreshView(const DayQuery& query, const DateTriple& displayed, const ViewOptions& options = {});

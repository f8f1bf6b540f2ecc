#pragma once
// Where the view puts everything, for a display mode and the sizes in use: the whole form,
// the part the mode shows from the form's top-left corner, and each control's rectangle.

#include "viewmodel/LayoutMetrics.h"

#include <array>

struct ViewLayout {
    PixelSize form;  // the whole view: the grid side and the panel side
    PixelSize
        area;  // what the mode shows of it (full: all; month: the grid side; week: the header, weekdays and week row)
    PixelRect header;                    // the year and month
    std::array<PixelRect, 7> weekdays;   // the weekday headings, Sunday first
    std::array<PixelRect, 42> days;      // the month grid, row by row
    std::array<PixelRect, 7> weekCells;  // the week row, over the grid's first rows
    PixelRect japanese;                  // the year's branch and the month's name, below the schedule list
    PixelRect oldDate;                   // below the grid
    PixelRect moon;                      // beside the old date
    PixelRect eventList;                 // the day's events
    PixelRect scheduleList;              // the coming four weeks
    int eventColumn = 0;                 // the event list's one column, inside its frame
    int scheduleDayColumn = 0;           // the schedule list's columns, inside its frame
    int scheduleTitleColumn = 0;
};

// The view's layout for a mode (DisplayMode; any other is the full one).
ViewLayout LayOutView(const LayoutMetrics& metrics, int mode);

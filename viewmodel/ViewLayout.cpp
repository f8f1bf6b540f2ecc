#include "viewmodel/ViewLayout.h"

#include "viewmodel/DisplayMode.h"

ViewLayout LayOutView(const LayoutMetrics& m, int mode)
{
    const int cell = m.cell;
    const int gridWidth = 7 * cell;
    ViewLayout v;
    // The header, the weekdays, six grid rows and the old-date row.
    v.form = {gridWidth + m.panelWidth, 9 * cell};
    // The week cells end a fifth into the fourth grid row.
    const int weekBottom = 5 * cell + cell / 5;
    switch (mode) {
    case ModeMonth:
        v.area = {gridWidth, v.form.height};
        break;
    case ModeWeek:
        v.area = {gridWidth, weekBottom};
        break;
    default:
        v.area = v.form;
        break;
    }
    v.header = {0, 0, gridWidth, cell};
    for (int c = 0; c < 7; ++c) {
        v.weekdays[c] = {c * cell, cell, cell, cell};
        v.weekCells[c] = {c * cell, 2 * cell, cell, weekBottom - 2 * cell};
        for (int r = 0; r < 6; ++r)
            v.days[7 * r + c] = {c * cell, (2 + r) * cell, cell, cell};
    }
    const int bottom = v.form.height - cell;
    v.oldDate = {0, bottom, gridWidth, cell};
    v.moon = {gridWidth, bottom, m.panelWidth, cell};
    v.japanese = {gridWidth, bottom - cell, m.panelWidth, cell};
    v.eventList = {gridWidth, 0, m.panelWidth, m.eventListHeight};
    v.scheduleList = {gridWidth, m.eventListHeight, m.panelWidth, v.japanese.y - m.eventListHeight};
    // The columns fill the lists inside their frame, so that no column is cut; the schedule
    // caption keeps its width, the day column gives up what is missing.
    const int inside = m.panelWidth - 2 * m.listBorder;
    v.eventColumn = inside;
    v.scheduleTitleColumn = m.scheduleTitleWidth;
    v.scheduleDayColumn = inside - m.scheduleTitleWidth;
    return v;
}

#pragma once
// The month grid (42 day cells) and the week row (7 cells) exactly as the window fills them
// for a displayed date, from the store as the day query has seen it for that date
// (DayQuery::Seen). Plain data.

#include "calendar/CivilDate.h"
#include "viewmodel/ViewStyles.h"

#include <array>
#include <string>
#include <vector>

class CCalendar;

// Background mark of a cell.
enum class CellMark { None, DisplayedDay, Today };

struct DayCell {
    DateTriple date;                        // the day the cell shows
    bool otherMonth = false;                // a day of the month before or after the displayed one
    std::string text;                       // "%2d" of the day
    CellTone tone = CellTone::Black;        // colour scheme by the first rule that applies
    CellMark mark = CellMark::None;         // displayed-day or today mark
    TextStyle style{};                      // the tone's colours, background replaced by the mark's
    std::string name;                       // what a screen reader says (DayNames.h)
    std::vector<std::string> appointments;  // the titles of the day's appointments (AppointmentMarks.h)
};

inline constexpr int kGridRows = 6;
inline constexpr int kGridColumns = 7;
// Row by row from the top, each row from Sunday to Saturday.
using DayGrid = std::array<DayCell, kGridRows * kGridColumns>;

struct WeekCell {
    DateTriple date;                  // Sunday to Saturday of the displayed week, across months and years
    std::string text;                 // "%2d%s": day of month and six-day label
    CellTone tone = CellTone::Black;  // Red, Blue or Black
    bool today = false;               // the cell's day of month is today's day of month
    TextStyle style{};                // label colours, background the today mark's when set
    std::string name;                 // what a screen reader says (DayNames.h)
    // The 暦注 layer (KoyomiLayer.h): the selected days that mark the cell, and the mark it
    // shows apart from its text; both empty when the layer is off or nothing marks the day.
    std::vector<std::string> marks;
    std::string mark;
    std::vector<std::string> appointments;  // the titles of the day's appointments (AppointmentMarks.h)
};

using WeekRow = std::array<WeekCell, kGridColumns>;

// The weekday header over a grid column (0 Sunday): Sunday red, Saturday blue, others black.
constexpr CellTone WeekdayHeaderTone(int column)
{
    return column == 0 ? CellTone::Red : column == kGridColumns - 1 ? CellTone::Blue : CellTone::Black;
}

// The grid of the displayed month with its marks.
DayGrid FillDayGrid(const CCalendar& seen, const DateTriple& displayed);

// The week row of the displayed date: each cell's six-day label from its own old date, its
// tone from the displayed year's holidays.
WeekRow FillWeekCells(const CCalendar& seen, const DateTriple& displayed);

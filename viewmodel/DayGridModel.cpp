/*
 * Fills the month grid and the week row for a displayed date from the store's holidays, old dates
 * and today. A cell's date comes from letting the day number run past the ends of the month and
 * normalising it; tone, colours and spoken name follow from that date. A mark replaces only the
 * background, so it must come after the tone's style has been copied in.
 */
#include "viewmodel/DayGridModel.h"

#include "definitions/CalendarStore.h"
#include "viewmodel/DayNames.h"
#include "viewmodel/Format.h"
#include "viewmodel/ViewNames.h"

namespace {

constexpr int kSunday = 0;
constexpr int kSaturday = 6;

// Red for Sunday or a holiday in force in m_year, blue for Saturday, black otherwise.
CellTone ToneOf(const CCalendar& c, int column, int month, int day)
{
    if (column == kSunday || c.FindHoliday(month, day) >= 0 || c.FindExtraHoliday(month, day) >= 0)
        return CellTone::Red;
    return column == kSaturday ? CellTone::Blue : CellTone::Black;
}

// The cell of day `day` of the displayed month gets the mark.
void Mark(DayGrid& grid, int day, CellMark mark, Rgb background)
{
    for (DayCell& cell : grid) {
        // Without the otherMonth test, displaying 30 July 2009 would mark 30 June, which stands
        // earlier in the same grid.
        if (!cell.otherMonth && cell.date.day == day) {
            cell.mark = mark;
            cell.style.background = background;
            return;
        }
    }
}

}  // namespace

DayGrid FillDayGrid(const CCalendar& c, const DateTriple& displayed)
{
    const int y = displayed.year, m = displayed.month, d = displayed.day;
    const int length = DaysInMonth(y, m);
    // For Saturday 20 June 2009 this is (20 - 6 - 1) % 7 = 6, lowered to -1 below, so the first
    // cell is day 0 of June, which is Sunday 31 May. When the 1st is a Sunday the result is 0 and
    // the grid starts on it.
    int first = (d - DayOfWeek(y, m, d) - 1) % 7;  // the Sunday on or before the 1st, as a relative day - 1
    if (first > 0)
        first -= 7;

    DayGrid grid;
    for (int i = 0; i < kGridRows * kGridColumns; ++i) {
        DayCell& cell = grid[static_cast<std::size_t>(i)];
        const int v = first + 1 + i;
        cell.date = {y, m, v};
        NormalizeDate(cell.date);
        cell.otherMonth = v <= 0 || v > length;
        // ToneOf looks up holidays by month and day, so it is asked only when v is a real day of
        // the displayed month.
        cell.tone = cell.otherMonth ? CellTone::OtherMonth : ToneOf(c, i % kGridColumns, m, v);
        cell.style = kDayCellStyles[static_cast<int>(cell.tone)];
        cell.text = FormatText("%2d", cell.date.day);
    }

    const bool displayedIsToday = y == c.m_todayYear && m == c.m_todayMonth && d == c.m_todayDay;
    // When the displayed day is today, only the today mark is set.
    if (!displayedIsToday)
        Mark(grid, d, CellMark::DisplayedDay, kDisplayedDayBackground);
    if (y == c.m_todayYear && m == c.m_todayMonth)
        Mark(grid, c.m_todayDay, CellMark::Today, kTodayBackground);
    // Names come last, so that DayCellName gets each cell with its mark already set.
    for (DayCell& cell : grid)
        cell.name = DayCellName(c, displayed, cell);
    return grid;
}

WeekRow FillWeekCells(const CCalendar& c, const DateTriple& displayed)
{
    const int weekday = DayOfWeek(displayed.year, displayed.month, displayed.day);
    static constexpr std::string_view kWeekCellFormat{"%2d%s"};
    WeekRow row;
    for (int i = 0; i < kGridColumns; ++i) {
        WeekCell& cell = row[static_cast<std::size_t>(i)];
        // The day may be zero or negative before normalising: for Wednesday 1 July 2009 the first
        // cell is day 1 - 3 + 0 = -2, which becomes 28 June.
        cell.date = {displayed.year, displayed.month, displayed.day - weekday + i};
        NormalizeDate(cell.date);
        const std::string label(RokuyoName(RokuyoOf(c.OldDateOf(cell.date))));
        cell.text = FormatText(kWeekCellFormat.data(), cell.date.day, label.c_str());
        cell.tone = ToneOf(c, i, cell.date.month, cell.date.day);  // by the displayed year's holidays
        cell.style = kWeekCellStyles[static_cast<int>(cell.tone)];
        cell.today = cell.date.day == c.m_todayDay;  // by the day of the month alone
        if (cell.today)
            cell.style.background = kTodayBackground;
        cell.name = WeekCellName(c, cell);
    }
    return row;
}

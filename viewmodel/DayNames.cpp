/*
 * Builds the names spoken for day cells and week cells. Both cell functions first settle whether
 * the cell is today, then let NameOf put the words together. NameOf starts from DateWithWeekday
 * and appends the rest through Add in a fixed order: neighbouring month, today or displayed mark,
 * holiday, six-day label. The names that mark a week cell come last.
 */
#include "viewmodel/DayNames.h"

#include "definitions/CalendarStore.h"
#include "viewmodel/Format.h"
#include "viewmodel/ViewNames.h"

namespace {

inline constexpr std::string_view kDateFormat{"%d月%d日 %s曜日"};
inline constexpr std::string_view kPreviousMonth{"前月"};
inline constexpr std::string_view kNextMonth{"翌月"};
inline constexpr std::string_view kToday{"今日"};
inline constexpr std::string_view kShown{"表示中"};

void Add(std::string& name, std::string_view word)
{
    // An empty word adds nothing, not even the space, so callers pass a missing holiday or label
    // unchecked.
    if (word.empty())
        return;
    name += ' ';
    name += word;
}

// The holiday of a date of the displayed year; the store holds that year's only.
std::string_view HolidayOf(const CCalendar& c, const DateTriple& date)
{
    // The finders take only month and day, so without this test 1 January of the next year would
    // get the displayed year's holiday.
    if (date.year != c.m_year)
        return {};
    if (const int i = c.FindHoliday(date.month, date.day); i >= 0)
        return c.m_holidays[i].name;
    if (const int i = c.FindExtraHoliday(date.month, date.day); i >= 0)
        return c.m_extraHolidays[i].name;
    return {};
}

std::string NameOf(const CCalendar& c, const DateTriple& date, bool today, bool shown, int otherMonth)
{
    std::string name = DateWithWeekday(date);
    if (otherMonth != 0)
        Add(name, otherMonth < 0 ? kPreviousMonth : kNextMonth);
    // Today wins over the displayed day: a cell that is both says only 今日.
    if (today)
        Add(name, kToday);
    else if (shown)
        Add(name, kShown);
    Add(name, HolidayOf(c, date));
    Add(name, RokuyoName(RokuyoOf(c.OldDateOf(date))));
    return name;
}

}  // namespace

std::string DateWithWeekday(const DateTriple& date)
{
    const std::string weekday(WeekdayName(DayOfWeek(date.year, date.month, date.day)));
    return FormatText(kDateFormat.data(), date.month, date.day, weekday.c_str());
}

std::string DayCellName(const CCalendar& c, const DateTriple& displayed, const DayCell& cell)
{
    // Whole dates are compared, so the year's end needs no special case: with 15 December
    // displayed, a cell of 2 January gives 1 and one of 30 November gives -1.
    const bool before = DayNumber(cell.date) < DayNumber(displayed);
    const int otherMonth = !cell.otherMonth ? 0 : before ? -1 : 1;
    const bool today = DayNumber(cell.date) == DayNumber(c.Today());
    return NameOf(c, cell.date, today, cell.mark == CellMark::DisplayedDay, otherMonth);
}

std::string WeekCellName(const CCalendar& c, const WeekCell& cell)
{
    const bool today = DayNumber(cell.date) == DayNumber(c.Today());
    std::string name = NameOf(c, cell.date, today, false, 0);
    for (const std::string& mark : cell.marks)
        Add(name, mark);
    return name;
}

/*
 * Turns events into list rows that carry their own date text, first body line and spoken name, and
 * puts them in date order. Appointment rows and day-event rows are built separately, and Merged
 * joins the two. Rows of one day keep the order in which they were inserted, because the sort is
 * stable, so the order of insertion decides what comes first within a day.
 */
#include "viewmodel/AppointmentList.h"

#include "definitions/DayQuery.h"
#include "viewmodel/DayNames.h"
#include "viewmodel/Format.h"
#include "viewmodel/ViewNames.h"

#include <algorithm>

namespace {

inline constexpr std::string_view kDateFormat{"%04d/%02d/%02d(%s)"};
inline constexpr std::string_view kYearFormat{"%d年"};

AppointmentListRow RowOf(const Event& e, bool archived)
{
    AppointmentListRow row{e, archived, {}, {}, {}};
    const std::string weekday(WeekdayName(DayOfWeek(e.date.year, e.date.month, e.date.day)));
    row.date = FormatText(kDateFormat.data(), e.date.year, e.date.month, e.date.day, weekday.c_str());
    // A note without a line break gives npos, so the whole note is taken; an empty note gives an
    // empty line.
    row.firstLine = e.note.substr(0, e.note.find_first_of("\r\n"));
    row.name = FormatText(kYearFormat.data(), e.date.year) + DateWithWeekday(e.date) + ' ' + e.name;
    return row;
}

void ByDate(std::vector<AppointmentListRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const AppointmentListRow& a, const AppointmentListRow& b) {
        return DayNumber(a.event.date) < DayNumber(b.event.date);
    });
}

}  // namespace

std::vector<AppointmentListRow> AppointmentRows(const std::vector<Event>& appointments,
                                                const std::vector<Event>& archived)
{
    std::vector<AppointmentListRow> rows;
    for (const Event& e : archived)
        rows.push_back(RowOf(e, true));
    for (const Event& e : appointments)
        rows.push_back(RowOf(e, false));
    ByDate(rows);
    return rows;
}

std::vector<AppointmentListRow> DayEventRows(const DayQuery& query, int year, int years)
{
    std::vector<AppointmentListRow> rows;
    // Also ends at the first day IsCalendarDate refuses, and gives no rows when years is 0 or
    // less.
    for (DateTriple d{year, 1, 1}; d.year < year + years && IsCalendarDate(d); d = AddDays(d, 1)) {
        for (const Event& e : query.Facts(d, d).events) {
            // Appointments are skipped because Merged takes them from their own list. No sort is
            // needed, as the loop walks day by day.
            if (e.kind != KindSchedule)
                rows.push_back(RowOf(e, false));
        }
    }
    return rows;
}

std::vector<AppointmentListRow> Merged(std::vector<AppointmentListRow> days,
                                       std::vector<AppointmentListRow> appointments)
{
    days.insert(days.end(), std::make_move_iterator(appointments.begin()), std::make_move_iterator(appointments.end()));
    ByDate(days);
    return days;
}

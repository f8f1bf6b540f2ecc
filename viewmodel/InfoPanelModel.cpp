/*
 * Turns the facts of a displayed date into the texts around the grid. FillInfoPanel fetches the
 * day's facts once and builds the four lines and the event list from them, while the schedule list
 * runs a query of its own over the coming weeks. Both lists pass through Append, which holds them
 * to the row limit. The time functions treat a span over the whole day as a case apart from a
 * clock time.
 */
#include "viewmodel/InfoPanelModel.h"

#include "calendar/MoonPhaseNames.h"
#include "definitions/DayQuery.h"
#include "viewmodel/DayNames.h"
#include "viewmodel/EventKinds.h"
#include "viewmodel/Format.h"
#include "viewmodel/KoyomiLayer.h"
#include "viewmodel/ViewNames.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// The formats are handed to snprintf through data(), which needs a terminated text; that holds
// because each view covers a whole literal.
inline constexpr std::string_view kHeaderFormat{" %4d / %s%2d年%2d月"};
inline constexpr std::string_view kJapaneseFormat{" %s年 %s"};
inline constexpr std::string_view kOldDateFormat{" 旧 %2d月%2d日 %s"};
inline constexpr std::string_view kLeapOldDateFormat{" 旧 閏%2d月%2d日 %s"};
inline constexpr std::string_view kMoonAgeLabel{" 月齢:"};

// The displayed day counts as the first of these, hence the - 1 at the end of the range: from 1
// June it reaches 28 June.
constexpr int kScheduleDays = 28;

inline constexpr std::string_view kAllDay{"終日"};
inline constexpr std::string_view kTimeLabel{"時間: "};
inline constexpr std::string_view kPlaceLabel{"場所: "};
inline constexpr std::string_view kCalendarLabel{"カレンダー: "};

// " 月齢:", the age with one decimal (to_chars: no locale decides the decimal point) and the
// day's phase in brackets.
std::string MoonLine(const DayFacts& facts)
{
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, facts.moonAge, std::chars_format::fixed, 1).ptr;
    std::string line(kMoonAgeLabel);
    line.append(number, end);
    const std::string_view phase = MoonPhaseName(facts.moonPhase);
    if (!phase.empty()) {
        line += '[';
        line += phase;
        line += ']';
    }
    return line;
}

template <typename Row>
void Append(std::vector<Row>& rows, Row row)
{
    // Rows arrive in display order, so a full list loses its end, which for the schedules means
    // the latest dates.
    if (rows.size() < kListCapacity)
        rows.push_back(std::move(row));
}

// The user days and appointments of the coming four weeks within their notice, by date from
// the displayed day; within a day user day j comes before appointment j (the kinds' order).
std::vector<ScheduleRow> ScheduleList(const DayQuery& query, const DateTriple& displayed)
{
    const std::int64_t first = DayNumber(displayed);
    std::vector<Event> due;
    for (const Event& e : query.Events(displayed, displayed, AddDays(displayed, kScheduleDays - 1))) {
        // An event of another calendar has no notice: it shows on each day it covers.
        const bool fromCalendar = e.kind == KindSchedule && !e.calendar.empty();
        // The limit is strict: for the program's own events noticeWeeks 1 lets in distances of 0
        // to 6 days, and 0 lets in none, not even the displayed day.
        if ((e.kind == KindUserDay || e.kind == KindSchedule) &&
            (fromCalendar || DayNumber(e.date) - first < kDaysPerWeek * e.noticeWeeks))
            due.push_back(e);
    }
    // Within a day the program's own in their tables' order, then the other calendars' as
    // their sources give them.
    std::stable_sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
        if (DayNumber(a.date) != DayNumber(b.date))
            return DayNumber(a.date) < DayNumber(b.date);
        if (a.calendar.empty() != b.calendar.empty())
            return a.calendar.empty();
        // Two events of other calendars count as equal here, and the stable sort then leaves them
        // as the query gave them.
        if (!a.calendar.empty())
            return false;
        // A user day and an appointment can have the same index, each in its own table; the kind
        // then decides, with list order 4 before 5.
        return a.index != b.index ? a.index < b.index : ListsBefore(a.kind, b.kind);
    });
    std::vector<ScheduleRow> rows;
    // Four weeks cannot reach the same month of another year, so comparing the months alone is
    // enough to choose the day's format.
    for (const Event& e : due) {
        // A day of another month would read as one of the displayed month's.
        const std::string day = e.date.month == displayed.month ? FormatText("% 2d", e.date.day)
                                                                : FormatText("%d/%2d", e.date.month, e.date.day);
        const std::string text = TimedTitle(e);
        std::string name = DateWithWeekday(e.date) + ' ' + text;
        if (!e.calendar.empty())
            name += " (" + e.calendar + ")";
        Append(rows, ScheduleRow{e.date.day, day, std::move(name), text, e});
    }
    return rows;
}

}  // namespace

std::string TimedTitle(const Event& e)
{
    if (!e.time)
        return e.name;
    // Minutes count from midnight, so a whole day runs from 0 to 1440 or beyond.
    if (e.time->startMinute == 0 && e.time->endMinute >= 24 * 60)
        return std::string(kAllDay) + ' ' + e.name;
    // Minute 605 becomes "10:05 ": 605 / 60 is 10 and 605 % 60 is 5.
    return FormatText("%d:%02d ", e.time->startMinute / 60, e.time->startMinute % 60) + e.name;
}

std::string TimeText(const std::optional<TimeSpan>& time)
{
    // A whole day gives the same empty text as no time at all; CalendarEventDetails shows 終日 for
    // both.
    if (!time || (time->startMinute == 0 && time->endMinute >= 24 * 60))
        return {};
    std::string text = FormatText("%d:%02d", time->startMinute / 60, time->startMinute % 60);
    // An end no later than the start is left out: 600 to 600 gives "10:00", 600 to 690 gives
    // "10:00-11:30".
    if (time->endMinute > time->startMinute)
        text += FormatText("-%d:%02d", time->endMinute / 60, time->endMinute % 60);
    return text;
}

std::string CalendarEventDetails(const Event& e)
{
    const std::string time = TimeText(e.time);
    std::string text(kTimeLabel);
    text += time.empty() ? std::string(kAllDay) : time;
    text += '\n';
    if (!e.location.empty())
        text += std::string(kPlaceLabel) + e.location + '\n';
    text += std::string(kCalendarLabel) + e.calendar + '\n';
    // The calendar's line already ends in a line feed, so this second one sets the description off
    // with a blank line.
    if (!e.note.empty())
        text += '\n' + e.note;
    return text;
}

std::string Caption(const CCalendar& c)
{
    static constexpr std::string_view kCaptionFormat{"Tavrine [ %4d/%2d/%2d(%s) ]"};
    // Today is read from the store's fields, not from a clock, so the caption is only as fresh as
    // they are.
    const std::string weekday(WeekdayName(c.m_todayWeekday));
    return FormatText(kCaptionFormat.data(), c.m_todayYear, c.m_todayMonth, c.m_todayDay, weekday.c_str());
}

std::string HeaderLine(const DayFacts& displayed)
{
    const DateTriple& d = displayed.date;
    return FormatText(kHeaderFormat.data(), d.year, displayed.eraName, displayed.eraYear, d.month);
}

std::vector<EventRow> DayEvents(const DayFacts& facts, const ViewOptions& options)
{
    std::vector<Event> shown;
    for (const Event& e : facts.events) {
        // Appointments stay out, as they belong to the schedule list; selected days enter only
        // with the layer shown.
        if (e.kind != KindSchedule && (e.kind != KindSelectedDay || options.koyomi))
            shown.push_back(e);
    }
    // The sort must be stable so that events of one kind keep the order of the facts.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Event& a, const Event& b) { return ListsBefore(a.kind, b.kind); });
    std::vector<EventRow> rows;
    for (const Event& e : shown)
        Append(rows, EventRow{e, e.name});
    return rows;
}

InfoPanel FillInfoPanel(const DayQuery& query, const DateTriple& displayed, const ViewOptions& options)
{
    const DayFacts facts = query.Facts(displayed, displayed);
    InfoPanel panel;
    panel.header = HeaderLine(facts);
    // The 8 aligns the twelve-year cycle with index 0: 2020 gives 2028 % 12 = 0, a year of 子, and
    // 2021 gives 1, a year of 丑.
    const std::string branch(BranchName((displayed.year + 8) % 12));
    const std::string month(MonthName(displayed.month));
    panel.japanese = FormatText(kJapaneseFormat.data(), branch.c_str(), month.c_str());
    const std::string label(RokuyoName(facts.rokuyo));
    const OldDate old = facts.oldDate;
    // For a leap month the number after 閏 comes from MonthNumber(), not from the month field that
    // the plain format prints.
    panel.oldDate = old.Leap() ? FormatText(kLeapOldDateFormat.data(), old.MonthNumber(), old.day, label.c_str())
                               : FormatText(kOldDateFormat.data(), old.month, old.day, label.c_str());
    // Extends the line built just above, so it has to come after it.
    if (options.koyomi)
        panel.oldDateKanshi = KanshiOldDateLine(panel.oldDate, facts.kanshi);
    panel.moon = MoonLine(facts);
    panel.events = DayEvents(facts, options);
    panel.schedules = ScheduleList(query, displayed);
    return panel;
}

/*
 * Builds the texts and lists of the information panel, and the window caption, from the dates held
 * in the document's calendar. FillInfoPanel formats the lines and gathers both lists; whether an
 * entry falls on a day is asked of the document. The old-calendar month and day are read as they
 * stand, so they must already belong to the displayed day.
 */
#include "view/InfoPanelModel.h"

#include "definitions/TavrineDoc.h"
#include "view/Format.h"
#include "view/ViewNames.h"

#include <algorithm>
#include <charconv>

namespace {

inline constexpr Cp932Literal kHeaderFormat{" %4d / %s%2d年%2d月"};
inline constexpr Cp932Literal kJapaneseFormat{" %s年 %s"};
inline constexpr Cp932Literal kOldDateFormat{" 旧 %2d月%2d日 %s"};
inline constexpr Cp932Literal kLeapOldDateFormat{" 旧 閏%2d月%2d日 %s"};
inline constexpr Cp932Literal kMoonAgeLabel{" 月齢:"};

constexpr int kScheduleDays = 28;
constexpr int kDaysPerWeek = 7;

// " 月齢:" and the age with one decimal (to_chars: no locale decides the decimal point).
std::string MoonLine(CCalendar& c)
{
    char number[32];
    const double age = c.MoonAgeOfDay(c.m_year, c.m_month, c.m_day);
    // to_chars writes no terminating zero, so the returned end pointer is what bounds the append
    // below.
    const auto end = std::to_chars(number, number + sizeof number, age, std::chars_format::fixed, 1).ptr;
    std::string line(kMoonAgeLabel.view());
    line.append(number, end);
    line += MoonPhaseName(c.MoonPhaseOfDay(c.m_year, c.m_month, c.m_day));
    return line;
}

// Rows beyond kListCapacity are dropped silently, so the order of appending decides which entries
// a full list keeps.
template <typename Row>
void Append(std::vector<Row>& rows, Row row)
{
    if (rows.size() < kListCapacity)
        rows.push_back(std::move(row));
}

// Looks at 28 days, the displayed one being k = 0. An entry is listed only while k is below seven
// times its noticeWeeks: with 2 weeks that is k = 0 to 13, with 0 weeks no day at all.
std::vector<ScheduleRow> ScheduleList(CTavrineDoc& doc)
{
    CCalendar& c = doc.m_calendar;
    std::vector<ScheduleRow> rows;
    // One index walks both tables, so within a day user day j comes just before schedule j. Each
    // table checks its own count before it is read.
    const int count = std::max(c.m_userDayCount, c.m_scheduleCount);
    for (int k = 0; k < kScheduleDays; ++k) {
        // The day may run past the month's end, as 30 + 5 = 35, so it is normalized before any
        // use.
        DateTriple date{c.m_year, c.m_month, c.m_day + k};
        NormalizeDate(date);
        const auto add = [&](const char* text, int kind, int ref) {
            Append(rows, ScheduleRow{date.day, FormatText("% 2d", date.day), text, kind, ref});
        };
        for (int j = 0; j < count; ++j) {
            if (j < c.m_userDayCount && k < kDaysPerWeek * c.m_userDays[j].noticeWeeks &&
                doc.UserDayOccurs(j, date.year, date.month, date.day) >= 0)
                add(c.m_userDays[j].name, KindUserDay, j);
            if (j < c.m_scheduleCount && k < kDaysPerWeek * c.m_schedules[j].noticeWeeks &&
                doc.ScheduleOccurs(j, date.year, date.month, date.day) >= 0)
                add(c.m_schedules[j].title, KindSchedule, j);
        }
    }
    return rows;
}

}  // namespace

std::string Caption(const CCalendar& c)
{
    static constexpr Cp932Literal kCaptionFormat{"Tavrine [ %4d/%2d/%2d(%s) ]"};
    const std::string weekday(WeekdayName(c.m_todayWeekday));
    return FormatText(kCaptionFormat.c_str(), c.m_todayYear, c.m_todayMonth, c.m_todayDay, weekday.c_str());
}

std::string HeaderLine(const CCalendar& c)
{
    return FormatText(kHeaderFormat.c_str(), c.m_year, c.m_eraName, c.m_eraYear, c.m_month);
}

std::vector<EventRow> DayEvents(CTavrineDoc& doc)
{
    CCalendar& c = doc.m_calendar;
    std::vector<EventRow> rows;
    // An extra holiday is looked up only when the day is no holiday, so at most one of the two is
    // listed.
    if (const int h = c.FindHoliday(c.m_month, c.m_day); h >= 0)
        Append(rows, EventRow{KindHoliday, h, c.m_holidays[h].name});
    else if (const int e = c.FindExtraHoliday(c.m_month, c.m_day); e >= 0)
        Append(rows, EventRow{KindExtraHoliday, e, c.m_extraHolidays[e].name});
    for (int i = 0; i < c.m_almanacCount; ++i) {
        if (doc.AlmanacDayOccurs(i) >= 0)
            Append(rows, EventRow{KindAlmanacDay, i, c.m_almanacDays[i].name});
    }
    for (int i = 0; i < c.m_userDayCount; ++i) {
        if (doc.UserDayOccurs(i, c.m_year, c.m_month, c.m_day) >= 0)
            Append(rows, EventRow{KindUserDay, i, c.m_userDays[i].name});
    }
    return rows;
}

InfoPanel FillInfoPanel(CTavrineDoc& doc)
{
    CCalendar& c = doc.m_calendar;
    InfoPanel panel;
    panel.header = HeaderLine(c);
    // The index runs from 0 to 11: for 2024, 2032 % 12 gives 4.
    const std::string branch(BranchName((c.m_year + 8) % 12));
    const std::string month(MonthName(c.m_month));
    panel.japanese = FormatText(kJapaneseFormat.c_str(), branch.c_str(), month.c_str());
    const std::string label(RokuyoName(c.RokuyoIndex()));
    // A negative old month marks a leap month: -4 is printed as 4 behind the leap sign.
    panel.oldDate = c.m_oldMonth < 0
                        ? FormatText(kLeapOldDateFormat.c_str(), -c.m_oldMonth, c.m_oldDay, label.c_str())
                        : FormatText(kOldDateFormat.c_str(), c.m_oldMonth, c.m_oldDay, label.c_str());
    panel.moon = MoonLine(c);
    panel.events = DayEvents(doc);
    panel.schedules = ScheduleList(doc);
    return panel;
}

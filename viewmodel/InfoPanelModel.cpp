#include "viewmodel/InfoPanelModel.h"

#include "calendar/MoonPhaseNames.h"
#include "definitions/TavrineDoc.h"
#include "viewmodel/Format.h"
#include "viewmodel/ViewNames.h"

#include <algorithm>
#include <charconv>

namespace {

inline constexpr Cp932Literal kHeaderFormat{" %4d / %s%2d年%2d月"};
inline constexpr Cp932Literal kJapaneseFormat{" %s年 %s"};
inline constexpr Cp932Literal kOldDateFormat{" 旧 %2d月%2d日 %s"};
inline constexpr Cp932Literal kLeapOldDateFormat{" 旧 閏%2d月%2d日 %s"};
inline constexpr Cp932Literal kMoonAgeLabel{" 月齢:"};

constexpr int kScheduleDays = 28;

// " 月齢:", the age with one decimal (to_chars: no locale decides the decimal point) and the
// day's phase in brackets.
std::string MoonLine(const DayFacts& facts)
{
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, facts.moonAge, std::chars_format::fixed, 1).ptr;
    std::string line(kMoonAgeLabel.view());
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
    if (rows.size() < kListCapacity)
        rows.push_back(std::move(row));
}

std::vector<ScheduleRow> ScheduleList(const CTavrineDoc& doc)
{
    const CCalendar& c = doc.m_calendar;
    std::vector<ScheduleRow> rows;
    const int count = std::max(c.m_userDayCount, c.m_scheduleCount);
    for (int k = 0; k < kScheduleDays; ++k) {
        DateTriple date{c.m_year, c.m_month, c.m_day + k};
        NormalizeDate(date);
        const auto add = [&](const char* text, EventKind kind, int ref) {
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

std::vector<EventRow> DayEvents(const CCalendar& c, const DayFacts& facts)
{
    std::vector<EventRow> rows;
    if (facts.holiday >= 0)
        Append(rows, EventRow{KindHoliday, facts.holiday, c.m_holidays[facts.holiday].name});
    else if (facts.extraHoliday >= 0)
        Append(rows, EventRow{KindExtraHoliday, facts.extraHoliday, c.m_extraHolidays[facts.extraHoliday].name});
    for (const int i : facts.almanacDays)
        Append(rows, EventRow{KindAlmanacDay, i, c.m_almanacDays[i].name});
    for (const int i : facts.userDays)
        Append(rows, EventRow{KindUserDay, i, c.m_userDays[i].name});
    return rows;
}

std::vector<EventRow> DayEvents(const CTavrineDoc& doc)
{
    return DayEvents(doc.m_calendar, doc.DayFactsOf(doc.m_calendar.DisplayedDate()));
}

InfoPanel FillInfoPanel(const CTavrineDoc& doc)
{
    const CCalendar& c = doc.m_calendar;
    const DayFacts facts = doc.DayFactsOf(c.DisplayedDate());
    InfoPanel panel;
    panel.header = HeaderLine(c);
    const std::string branch(BranchName((c.m_year + 8) % 12));
    const std::string month(MonthName(c.m_month));
    panel.japanese = FormatText(kJapaneseFormat.c_str(), branch.c_str(), month.c_str());
    const std::string label(RokuyoName(facts.rokuyo));
    const OldDate old = facts.oldDate;
    panel.oldDate = old.Leap() ? FormatText(kLeapOldDateFormat.c_str(), old.MonthNumber(), old.day, label.c_str())
                               : FormatText(kOldDateFormat.c_str(), old.month, old.day, label.c_str());
    panel.moon = MoonLine(facts);
    panel.events = DayEvents(c, facts);
    panel.schedules = ScheduleList(doc);
    return panel;
}

// The questions the document answers about a day, none of which moves the displayed date.

#include "TavrineDoc.h"

namespace {

bool AlmanacFallsOn(const DayEntry& e, const DateTriple& date, const OldDate& old)
{
    // The old-calendar branch compares the month as it stands, so month 0 means any month only in
    // the civil branch: month 0 with day 15 falls on the 15th of each month.
    if (e.lunar == 1)
        return e.month == old.month && e.day == old.day;
    return (e.month == 0 || e.month == date.month) && e.day == date.day;
}

// A user day written with the old-calendar mark falls on its old date (a leap month never
// matches); from its first year on.
bool UserFallsOn(const DayEntry& e, const DateTriple& date, const OldDate& old)
{
    // The first year itself counts: with fromYear 2000 a date in 1999 is refused and one in 2000
    // goes on to the match.
    if (date.year < e.fromYear)
        return false;
    if (e.lunar == 1)
        return e.month == old.month && e.day == old.day;
    return (e.month == 0 || e.month == date.month) && e.day == date.day;
}

bool ScheduleFallsOn(const CSchedule& s, const DateTriple& date)
{
    return s.year == date.year && s.month == date.month && s.day == date.day;
}

}  // namespace

// The three loops match against the month and day the entries already hold and evaluate no rule,
// so the lists reflect the last evaluation. Each list holds table indexes in ascending order.
DayFacts CTavrineDoc::DayFactsOf(const DateTriple& date) const
{
    const CCalendar& c = m_calendar;
    DayFacts facts;
    facts.date = date;
    facts.weekday = DayOfWeek(date.year, date.month, date.day);
    facts.oldDate = c.OldDateOf(date);
    facts.rokuyo = RokuyoOf(facts.oldDate);
    facts.moonAge = c.MoonAgeAt(date);
    facts.moonPhase = c.MoonPhaseOfDay(date.year, date.month, date.day);
    facts.era = c.FindEra(date.year, date.month, date.day);
    facts.eraName = c.EraName(facts.era);
    // The start year counts as 1: for an era starting in 2019, a date in 2021 gives 2021 - 2019 +
    // 1 = 3.
    facts.eraYear = date.year - c.EraStartYear(facts.era) + 1;
    facts.holiday = c.FindHoliday(date.month, date.day);
    // The extra holidays are consulted only when no holiday was found, so a day never carries
    // both.
    if (facts.holiday < 0)
        facts.extraHoliday = c.FindExtraHoliday(date.month, date.day);
    for (int i = 0; i < c.m_almanacCount; ++i) {
        if (AlmanacFallsOn(c.m_almanacDays[i], date, facts.oldDate))
            facts.almanacDays.push_back(i);
    }
    for (int i = 0; i < c.m_userDayCount; ++i) {
        if (UserFallsOn(c.m_userDays[i], date, facts.oldDate))
            facts.userDays.push_back(i);
    }
    for (int i = 0; i < c.m_scheduleCount; ++i) {
        if (ScheduleFallsOn(c.m_schedules[i], date))
            facts.schedules.push_back(i);
    }
    return facts;
}

int CTavrineDoc::AlmanacDayOccurs(int index) const
{
    const CCalendar& c = m_calendar;
    // The index is not checked, so it must lie inside the table.
    return AlmanacFallsOn(c.m_almanacDays[index], c.DisplayedDate(), {c.m_oldMonth, c.m_oldDay}) ? index : -1;
}

int CTavrineDoc::UserDayOccurs(int index, int year, int month, int day) const
{
    const DayEntry& e = m_calendar.m_userDays[index];
    const DateTriple date{year, month, day};
    // The old date is worked out only for an old-calendar entry; the civil branch never reads the
    // empty one.
    const OldDate old = e.lunar == 1 ? m_calendar.OldDateOf(date) : OldDate{};
    return UserFallsOn(e, date, old) ? index : -1;
}

int CTavrineDoc::ScheduleOccurs(int index, int year, int month, int day) const
{
    return ScheduleFallsOn(m_calendar.m_schedules[index], {year, month, day}) ? index : -1;
}

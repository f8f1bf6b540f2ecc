/*
 * Starts the four rule tables from a known state, since DayEntry's numeric fields have no initial
 * values of their own.
 */
#include "CalendarStore.h"

CCalendar::CCalendar()
{
    for (DayEntry& e : m_holidays)
        ResetDayEntry(e);
    for (DayEntry& e : m_extraHolidays)
        ResetDayEntry(e);
    for (DayEntry& e : m_almanacDays)
        ResetDayEntry(e);
    for (DayEntry& e : m_userDays)
        ResetDayEntry(e);
}

void CCalendar::ResetDayEntry(DayEntry& entry)
{
    entry.name.clear();
    entry.note.clear();
    entry.expression.clear();
    // Parsing the empty expression keeps the rule in step with the cleared text.
    ParseDateRule("", entry.rule);
    entry.fromYear = -1;
    entry.toYear = -1;
    entry.month = 0;
    entry.day = 0;
    entry.lunar = 0;
    entry.noticeWeeks = 0;
}

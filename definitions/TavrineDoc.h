#pragma once
// The document: owns the calendar store, its day query and the schedule store, reads the
// definition files where the process's file locations say (FileLocations.h) and keeps today.
// It holds no displayed date (whoever shows days asks the query) and opens no dialog.

#include "CalendarStore.h"
#include "DayQuery.h"
#include "ScheduleStore.h"
#include "calendar/CivilDate.h"

#include <memory>
#include <string>
#include <vector>

// When the selected-day file (暦注.Def) is read: with the others, or only once its layer is
// shown (ReadSelectedDays), so that a window without the layer is as without the file.
enum class SelectedDayFile { Read, WhenShown };

class CTavrineDoc {
public:
    // Never: a read-only document that leaves every file as it found it.
    explicit CTavrineDoc(ScheduleWriteBack writeBack = ScheduleWriteBack::OnClose,
                         SelectedDayFile selected = SelectedDayFile::Read);
    // The schedule store writes its file back (OnClose).
    ~CTavrineDoc();
    CTavrineDoc(const CTavrineDoc&) = delete;
    CTavrineDoc& operator=(const CTavrineDoc&) = delete;

    // Today's local date into the store's today fields, the one today of the program; true
    // when it is another day than the one kept. A clock that cannot be read or lies outside
    // the calendar's years leaves today as it was.
    bool ReadToday();
    // Whether a today was ever read (the clock lay within the calendar's years).
    bool HasToday() const { return m_calendar.m_todayYear >= kFirstCalendarYear; }
    DateTriple Today() const { return m_calendar.Today(); }
    // The day change: when the clock gives another day than today, it becomes today and the
    // schedule file is written (past entries go) and read again. False when the day is the
    // same, or the clock cannot be read or lies outside the calendar's years: then nothing
    // changes.
    bool FollowDayChange();

    // Reads the selected-day file (again) without ending the program: false with the reader's
    // message when it cannot be read, and then no selected day is kept.
    bool ReadSelectedDays(std::string& failure);

    // What lies on a day, for a displayed date.
    const DayQuery& Query() const { return *m_query; }
    // The appointments and their file.
    ScheduleStore& Schedules() { return *m_schedules; }
    const ScheduleStore& Schedules() const { return *m_schedules; }
    // The source that holds the appointment of the key, or nullptr when none does.
    AppointmentSource* SourceOf(const EventKey& key);
    // The user's other calendars (their folders), after the schedule file in the day's
    // appointments, in this order; they replace the ones given before. New appointments go to
    // calendar `forNew` (-1: the schedule file).
    void SetCalendars(std::vector<std::unique_ptr<AppointmentSource>> calendars, int forNew = -1);
    // Where new appointments go.
    AppointmentSource& ForNewAppointments();
    const std::vector<std::unique_ptr<AppointmentSource>>& Calendars() const { return m_calendars; }

    CCalendar m_calendar;
    std::string m_eraPath;
    std::string m_holidayPath;
    std::string m_almanacPath;
    std::string m_selectedPath;
    std::string m_userPath;
    std::string m_schedulePath;

private:
    std::unique_ptr<ScheduleStore> m_schedules;  // made once the other files are read
    std::vector<std::unique_ptr<AppointmentSource>> m_calendars;
    AppointmentSource* m_forNew = nullptr;  // one of m_calendars; nullptr: the schedule file
    std::unique_ptr<DayQuery> m_query;      // of the calendar and the sources
};

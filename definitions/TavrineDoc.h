#pragma once
// The document: owns the calendar store and its day query, reads the five definition files
// where the process's file locations say (FileLocations.h), keeps today and writes the schedule
// file when it goes. It holds no displayed date: whoever shows days asks the query.

#include "CalendarStore.h"
#include "DayQuery.h"
#include "ScheduleEditor.h"
#include "calendar/CivilDate.h"

#include <string>
#include <vector>

// Whether the document writes the schedule file back when it is destroyed.
enum class ScheduleWriteBack { OnClose, Never };

class CTavrineDoc {
public:
    // Never: a read-only document that leaves every file as it found it.
    explicit CTavrineDoc(ScheduleWriteBack writeBack = ScheduleWriteBack::OnClose);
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

    // What lies on a day, for a displayed date.
    const DayQuery& Query() const { return m_query; }

    // Every confirmed change of the appointments is written to the schedule file at once, so
    // a program that is killed keeps it; a file that cannot be written is told through the
    // editor and the change stays in the table for the next write.

    // A new entry on the date, made with the editor; true when it was stored. When none can be
    // made now, the editor says why and opens no dialog.
    bool CreateSchedule(const DateTriple& date);
    // Lets the user edit entry `index` (below m_scheduleCount); true when it was stored.
    bool EditSchedule(int index);
    // Why no new entry can be made on the date now (a CP932 message: the table is full, or the
    // date is before today), or nullptr.
    const char* CannotCreateSchedule(const DateTriple& date);
    // Why the texts of an entry dated `date` cannot be stored (CP932), or nullptr.
    const char* CheckSchedule(const DateTriple& date, const ScheduleEditResult& texts);
    void DeleteSchedule(int index);

    // Writes the schedule file now (a failure is fatal), as at the end of a session.
    void SaveNow();
    // Shows through the editor what the user must be told once: what a read of the schedule
    // file could not keep, entries a write moved to the archive. Without an editor they wait.
    void ShowNotices();
    // The waiting notices (CP932), for a program without an editor; they are not shown again.
    std::vector<std::string> TakeNotices();

    void SetScheduleEditor(ScheduleEditor* editor) { m_editor = editor; }

    CCalendar m_calendar;
    std::string m_eraPath;
    std::string m_holidayPath;
    std::string m_almanacPath;
    std::string m_userPath;
    std::string m_schedulePath;

private:
    // Today for a check, from the clock now (the day may have changed while a dialog was
    // open); a clock outside the calendar's years gives the day kept.
    DateTriple TodayForCheck() const;
    // The dialog on entry `index` dated `date`: true when its texts were stored in the table.
    bool EditEntry(int index, const DateTriple& date);
    // Writes the schedule file (a failure is fatal) and reads it again.
    void RenewSchedule();
    // Writes the table to the schedule file after a change.
    void SaveSchedule();
    // A notice for what the last read of the schedule file dropped; a document that writes
    // first keeps a backup of the file.
    void NoteReadLoss();
    void NoteArchive(const ScheduleArchiveReport& report);

    ScheduleWriteBack m_writeBack;
    DayQuery m_query{m_calendar};
    ScheduleEditor* m_editor = nullptr;
    std::vector<std::string> m_notices;
};

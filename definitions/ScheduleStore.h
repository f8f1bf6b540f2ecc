#pragma once
// The appointments as a store: reads the schedule file, checks and makes changes to its table,
// and writes it back with the archive and the backups, keeping what the user must be told as
// notices. It knows nothing of dialogs: the window asks the user first, then calls the store.

#include "CalendarStore.h"
#include "calendar/CivilDate.h"

#include <string>
#include <vector>

// Whether the store writes the schedule file back when it is destroyed.
enum class ScheduleWriteBack { OnClose, Never };

// The texts of an appointment as the user typed them.
struct ScheduleTexts {
    std::string title;   // CP932
    std::string body;    // CP932, lines separated by line feeds
    std::string notice;  // weeks of notice as text, "1" to "4"
};

class ScheduleStore {
public:
    // Reads the file into the table of `calendar`; a writing store first removes what writes
    // killed half-way left. Never: a read-only store that leaves every file as it found it.
    ScheduleStore(CCalendar& calendar, std::string path, ScheduleWriteBack writeBack);
    // Writes the file back (OnClose).
    ~ScheduleStore();
    ScheduleStore(const ScheduleStore&) = delete;
    ScheduleStore& operator=(const ScheduleStore&) = delete;

    const std::string& Path() const { return m_path; }
    // Entry `index` of the table, or nullptr past its last.
    const CSchedule* Entry(int index) const
    {
        return index >= 0 && index < m_calendar.m_scheduleCount ? &m_calendar.m_schedules[index] : nullptr;
    }

    // Why no new entry can be made on the date now (a CP932 message: the table is full, or the
    // date is before today), or nullptr.
    const char* CannotCreate(const DateTriple& date) const;
    // Why the texts of an entry dated `date` cannot be stored (CP932), or nullptr. Today is
    // read from the clock: the day may have changed while a dialog was open.
    const char* Check(const DateTriple& date, const ScheduleTexts& texts) const;

    // Every change that is made is written to the file at once, so a program that is killed
    // keeps it; a file that cannot be written is told as a notice and the change stays in the
    // table for the next write.

    // A new entry on the date; false when none was made (refused, or the date is past today).
    bool Create(const DateTriple& date, const ScheduleTexts& texts);
    // New texts for entry `index` (below m_scheduleCount); false when nothing was stored. An
    // entry whose date is past today is cancelled.
    bool Edit(int index, const ScheduleTexts& texts);
    void Delete(int index);

    // Writes the file now (a failure is fatal), as at the end of a session.
    void SaveNow();
    // The day change: writes the file (past entries go to the archive; a failure is fatal) and
    // reads it again.
    void Renew();

    // What the user must be told once: what a read could not keep, entries a write moved to the
    // archive, a write that failed (CP932). They are not given again.
    std::vector<std::string> TakeNotices();

private:
    void Save();
    void NoteReadLoss();
    void NoteArchive(const ScheduleArchiveReport& report);
    // Today for a check, from the clock now; a clock outside the calendar's years gives the day
    // kept.
    DateTriple TodayForCheck() const;
    void Store(CSchedule& entry, const DateTriple& date, const ScheduleTexts& texts);

    CCalendar& m_calendar;
    std::string m_path;
    ScheduleWriteBack m_writeBack;
    std::vector<std::string> m_notices;
};

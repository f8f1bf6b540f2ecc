#pragma once
// The document: owns the calendar store, reads the five definition files where the process's
// file locations say (FileLocations.h), moves the displayed date and writes the schedule file
// when it goes.

#include "CalendarStore.h"
#include "DayFacts.h"
#include "ScheduleEditor.h"
#include "calendar/CivilDate.h"

#include <string>
#include <vector>

// Display modes of the main frame; the compact modes always show today.
enum DisplayMode { ModeFull = 0, ModeMonth = 1, ModeWeek = 2 };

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
    // 1 when the date was accepted and everything depending on it recomputed, 0 otherwise.
    // The year's tables and its holiday and almanac rules are computed as the year is entered,
    // the user rules at every call (month 0 and ordinal 0 mean the displayed month and day).
    int SetDisplayedDate(int year, int month, int day);
    // Displays today.
    int ShowToday();
    // The day change: when the clock gives another day than today, it becomes today, the
    // compact modes show it, and the schedule file is written (past entries go) and read
    // again. False when the day is the same, or the clock cannot be read or lies outside the
    // calendar's years: then nothing changes.
    bool FollowDayChange();

    // The questions about a day (DayFacts.cpp); none moves the displayed date.
    // Everything about a date of the computed year or the weeks around it, from the store as
    // it stands.
    DayFacts DayFactsOf(const DateTriple& date) const;
    // Each returns the index when the entry falls on the date, otherwise -1. An almanac day is
    // asked about the displayed date.
    int AlmanacDayOccurs(int index) const;
    int UserDayOccurs(int index, int year, int month, int day) const;
    int ScheduleOccurs(int index, int year, int month, int day) const;

    // Every confirmed change of the appointments is written to the schedule file at once, so
    // a program that is killed keeps it; a file that cannot be written is told through the
    // editor and the change stays in the table for the next write.

    // A new entry on the displayed date, made with the editor; 1 when it was stored. When none
    // can be made now, the editor says why and opens no dialog.
    int CreateSchedule();
    // Lets the user edit entry `index` (below m_scheduleCount); 1 when it was stored.
    int EditSchedule(int index);
    // Why no new entry can be made now (a CP932 message: the table is full, or the displayed
    // date is before today), or nullptr.
    const char* CannotCreateSchedule();
    // Why the texts of entry `index` cannot be stored (CP932), or nullptr.
    const char* CheckSchedule(int index, const ScheduleEditResult& texts);
    void DeleteSchedule(int index);

    // Writes the schedule file now (a failure is fatal), as at the end of a session.
    void SaveNow();
    // Shows through the editor what the user must be told once: what a read of the schedule
    // file could not keep, entries a write moved to the archive. Without an editor they wait.
    void ShowNotices();
    // The waiting notices (CP932), for a program without an editor; they are not shown again.
    std::vector<std::string> TakeNotices();

    // The frame's display mode field; without one the mode is ModeFull.
    void SetDisplayModeSource(const int* mode) { m_displayMode = mode; }
    int DisplayMode() const { return m_displayMode ? *m_displayMode : ModeFull; }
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
    // The dialog on entry `index`: 1 when its texts were stored in the table.
    int EditEntry(int index);
    // Writes the schedule file (a failure is fatal) and reads it again.
    void RenewSchedule();
    // Writes the table to the schedule file after a change.
    void SaveSchedule();
    // A notice for what the last read of the schedule file dropped; a document that writes
    // first keeps a backup of the file.
    void NoteReadLoss();
    void NoteArchive(const ScheduleArchiveReport& report);

    ScheduleWriteBack m_writeBack;
    const int* m_displayMode = nullptr;
    ScheduleEditor* m_editor = nullptr;
    std::vector<std::string> m_notices;
};

// The one document of the process, registered by its constructor; nullptr when none.
CTavrineDoc* CurrentDocument();

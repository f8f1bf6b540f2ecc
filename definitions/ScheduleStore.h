#pragma once
// The appointments of the schedule file as a source: owns the table, reads Schedule.Def into
// it, checks and makes changes, and writes it back with the archive and the backups, keeping
// what the user must be told as notices. Nothing outside the store reads its table.

#include "AppointmentSource.h"
#include "CalendarStore.h"
#include "ScheduleReports.h"
#include "calendar/CivilDate.h"
#include "io/Cp932.h"

#include <memory>
#include <string>
#include <vector>

class ScheduleTable;

// Whether the store writes the schedule file back when it is destroyed.
enum class ScheduleWriteBack { OnClose, Never };

class ScheduleStore final : public AppointmentSource {
public:
    // Reads the file at `path`; a writing store first removes what writes killed half-way
    // left. Today is the calendar's (the document's). Never: a read-only store that leaves
    // every file as it found it.
    ScheduleStore(const CCalendar& calendar, std::string path, ScheduleWriteBack writeBack);
    // Writes the file back (OnClose).
    ~ScheduleStore() override;
    ScheduleStore(const ScheduleStore&) = delete;
    ScheduleStore& operator=(const ScheduleStore&) = delete;

    const std::string& Path() const { return m_path; }

    // The source: its id is the file's path.
    const std::string& Id() const override { return m_path; }
    void Occurrences(const DateTriple& from, const DateTriple& to, std::vector<Event>& out) const override;
    std::optional<Event> Find(const EventKey& key) const override;
    // The table is full, or the date is before today.
    const char* CannotCreate(const DateTriple& date) const override;
    // Today is read from the clock: the day may have changed while a dialog was open.
    const char* Check(const DateTriple& date, const AppointmentDraft& draft) const override;
    // Nothing: a character a CP932 file cannot hold is asked about when the draft is confirmed
    // (FirstUnheld, SaveAsUtf8), and refused by Check while the file stays CP932.
    std::string CannotHold(std::string_view utf8, std::string_view field) const override;
    bool SaveAsUtf8();

    // The first user-perceived character of the draft that the file cannot hold (its whole
    // grapheme cluster: 葛󠄀 with its selector), or empty: always empty for a UTF-8 file.
    std::string FirstUnheld(const AppointmentDraft& draft) const;
    // From now on the file is UTF-8 with a byte-order mark: the file as it was is kept as a
    // backup first, then written converted (bytes that were not CP932 as U+FFFD, their entries
    // named in a notice). False, and why as a notice, when the backup or the write fails; the
    // file stays CP932 then.

    // Every change that is made is written to the file at once, so a program that is killed
    // keeps it; a file that cannot be written is told as a notice and the change stays in the
    // table for the next write.

    // None when refused, or the date is past today.
    std::optional<EventKey> Create(const DateTriple& date, const AppointmentDraft& draft) override;
    // An entry whose date is past today is cancelled. The entry keeps its key.
    bool Edit(const EventKey& key, const AppointmentDraft& draft) override;
    bool Delete(const EventKey& key) override;
    // The last changes, as many as kUndoSteps, each put back in its place.
    bool CanUndo() const override;
    bool Undo() override;
    static constexpr std::size_t kUndoSteps = 100;

    // What a read could not keep, entries a write moved to the archive, a write that failed.
    std::vector<std::string> TakeNotices() override;
    // Reads the file again as it is on disk; what the table held and was not written is gone.
    void Reload() override;

    // All the appointments, in the table's order, with their dates (tests, the export).
    std::vector<Event> All() const;
    // What the last read could not keep, and the file's encoding as read.
    const ScheduleReadLoss& ReadLoss() const;
    cp932::FileEncoding FileEncoding() const;

    // Writes the file now (a failure is fatal), as at the end of a session.
    void SaveNow();
    // The day change: writes the file (past entries go to the archive; a failure is fatal) and
    // reads it again.
    void Renew();

private:
    struct UndoStep;
    void Save();
    void Remember(UndoStep step);
    void NoteReadLoss();
    void NoteArchive(const ScheduleArchiveReport& report);
    // Today for a check, from the clock now; a clock outside the calendar's years gives the day
    // kept.
    DateTriple TodayForCheck() const;
    Event EventOf(int place) const;

    const CCalendar& m_calendar;
    std::string m_path;
    ScheduleWriteBack m_writeBack;
    std::unique_ptr<ScheduleTable> m_table;
    std::vector<std::string> m_notices;
    std::vector<UndoStep> m_undo;  // the oldest first; emptied when the file is read again
};

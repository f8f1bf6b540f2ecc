#pragma once
// The schedule store's table and its file as a whole: reads Schedule.Def into the table, and
// writes it back with the archive and the backups. Only the store includes it.

#include "ScheduleEntry.h"
#include "ScheduleReports.h"
#include "calendar/CivilDate.h"
#include "io/Cp932.h"

#include <string>
#include <vector>

class ScheduleTable {
public:
    // Reads the file; `today` is kept as the day of the read. A read that cannot keep
    // everything (m_loss) makes a backup due. Each entry gets its UID.
    void Read(const char* path, const DateTriple& today);
    // Keeps a byte copy of the schedule file beside it (path + ".bak", or the next free name)
    // when a backup is due, unless a backup of that name holds the same bytes; the name used
    // goes to `kept`. False when the copy cannot be made, and why to `failure`.
    bool BackUp(const char* path, std::string& kept, ScheduleWriteFailure* failure = nullptr);
    // Writes the entries dated today or later. Before it, a backup that is due is made and the
    // past entries are appended to the archive file beside path; when either fails, nothing
    // more is written. A file that cannot be written is fatal.
    void Write(const char* path, const DateTriple& today, ScheduleArchiveReport* report = nullptr);
    // The same write; false, the schedule file intact and why to `failure`, when it cannot be
    // written.
    bool Save(const char* path, const DateTriple& today, ScheduleArchiveReport* report = nullptr,
              ScheduleWriteFailure* failure = nullptr);

    // The bytes of the file that holds the entries given (in the table's order): the file as it
    // was read, each entry that is as it was read in its own lines, and the others written anew.
    std::string FileBytes(const std::vector<const CSchedule*>& kept) const;

    // The file becomes UTF-8 with a byte-order mark: the text kept as read is converted, bytes
    // that are not CP932 as U+FFFD. Returns the entries that held such bytes, by date and title.
    std::vector<std::string> ToUtf8();

    // The place of the entry with that UID, or -1.
    int Find(std::string_view uid) const;
    // A UID for the entry that no entry of the table has yet: from its date, notice and texts,
    // so that an unchanged entry gets the same one at every read.
    std::string NewUid(const CSchedule& entry) const;

    CSchedule m_entries[kTableCapacity];
    int m_count = 0;
    // The file as it was read, in order: the text between entries as it stood (comments, blank
    // lines, the header) and the places of the entries, by UID. A write keeps it: the entries
    // still there go where they stood, new ones after the last.
    struct FilePiece {
        std::string text;  // the file's bytes, when uid is empty
        std::string uid;
    };
    std::vector<FilePiece> m_pieces;
    ScheduleReadLoss m_loss;
    bool m_backupDue = false;
    DateTriple m_lastToday{};  // today at the last read or write of the schedule file
    // The schedule file is written as it was read; the archive file too, unless it has its own.
    cp932::FileEncoding m_encoding = cp932::FileEncoding::Cp932;
};

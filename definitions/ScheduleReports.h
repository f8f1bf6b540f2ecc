#pragma once
// What a read or a write of the schedule file reports: what a read could not keep, what a
// write moved to the archive, and why a write did not happen.

#include "CalendarStore.h"

#include <string>

// What the last read of the schedule file could not keep; a write would lose it for good.
struct ScheduleReadLoss {
    int entries = 0;  // entry lines past the table's capacity, with their blocks
    int bodies = 0;   // bodies cut to their field
    int blocks = 0;   // note blocks before the first entry line
    int lines = 0;    // entry and block lines longer than a line holds, cut (not in a comment)
    int nuls = 0;     // block lines whose text a NUL byte ends early
    int altered = 0;  // entries of a UTF-8 file with bytes that are no UTF-8 (read as U+FFFD)
    // The first of them by date and title ("2030/01/01 会議"), a line feed after each, as far
    // as they fit whole.
    char alteredNames[kTextSize] = {};
    // Entry lines without a date 1600-2999, with a NUL byte or cut, dropped with their blocks.
    int unreadable = 0;
    char unreadableNames[kTextSize] = {};  // the first of their lines, as altered ones are named
    bool Any() const
    {
        return entries > 0 || bodies > 0 || blocks > 0 || lines > 0 || nuls > 0 || altered > 0 || unreadable > 0;
    }
};

// What one write of the schedule file moved to the archive file.
struct ScheduleArchiveReport {
    int moved = 0;
    int afterLastToday = 0;  // of them, dated after the today of the previous read or write
};

// Why a write of the schedule file did not happen: which file failed and the errno value (or
// kNotARegularFile, io/AtomicFile.h).
struct ScheduleWriteFailure {
    enum class File { None, Schedule, Archive, Backup, BackupNamesTaken } file = File::None;
    std::string path;
    int error = 0;
};

// Beside the schedule file: the entries its writes dropped as past, in the same format, and
// the copy of a file that was read with a loss.
inline constexpr const char* kScheduleArchiveName = "ScheduleArchive.Def";
inline constexpr const char* kScheduleBackupSuffix = ".bak";

#pragma once
// What the user is told when the schedule file could not be kept whole as read, and when a
// write moved entries to the archive file.

#include "ScheduleReports.h"

#include <string>
#include <vector>

// How the file as read was kept.
enum class ReadLossKept {
    Backup,     // a copy under the name given
    NoBackup,   // no copy could be made, so the file is not written (why: WriteFailureMessage)
    Untouched,  // a reader that never writes
};

// backupName: the copy's name; with NoBackup, why none was made (or empty).
std::string ReadLossMessage(const ScheduleReadLoss& loss, ReadLossKept kept, const std::string& backupName);
std::string ArchiveMessage(int moved);
// What the user is told when the schedule file became UTF-8: where the file as it was was kept
// (empty: there was none), and the entries whose bytes were not CP932, by date and title.
std::string Utf8SavedMessage(const std::string& backupName, const std::vector<std::string>& odd);

// Why a write did not happen, naming the file that failed and the system's reason; for a
// failure of the archive or the backup, which leave the schedule file as it was.
std::string WriteFailureMessage(const ScheduleWriteFailure& failure);

#pragma once
// Beside the schedule file: the archive that its writes append the past entries to, and the
// backups of a file read with a loss.

#include "ScheduleReports.h"
#include "io/Cp932.h"

#include <functional>
#include <string>

// The file `name` in the folder of `path`.
std::string SiblingPath(const char* path, const char* name);
// Adds entries at the end of the archive, or makes it with the header; `entries` gives the
// file text of the entries in the encoding the archive has.
bool AppendToArchive(const std::string& path, cp932::FileEncoding scheduleEncoding,
                     const std::function<std::string(cp932::FileEncoding)>& entries, int& error);
// A byte copy of the file at `path` beside it (path + ".bak", or the next free name; a backup
// of that name that holds the same bytes is kept as it is), its name to `kept`. False when the
// copy cannot be made, and why to `failure`.
bool KeepBackup(const char* path, std::string& kept, ScheduleWriteFailure* failure);

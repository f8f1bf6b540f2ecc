#pragma once
// Where the calendar's files live. Beside the program when its folder is the user's to write;
// for a system install (a folder the user cannot write, or one that holds the mark
// "system-install") the user's files live in $XDG_DATA_HOME/tavrine/ (default
// ~/.local/share/tavrine/) and the shipped files are read from the program's folder unless
// the user put their own in that folder.

#include "io/PrivateFolder.h"

#include <string>

// The window may make the user's folder and give it its first files; tavrine-cal only reads.
enum class FileUse { Window, ReadOnly };

struct FileLocations {
    std::string programFolder;  // with a trailing "/": the shipped files and Help/
    std::string userFolder;     // with a trailing "/": Usr.Def, Schedule.Def, Tavrine.Ini, Tavrine.lock
    bool systemInstall = false;
    std::string eraPath;
    std::string holidayPath;
    std::string almanacPath;
    std::string selectedPath;  // 暦注.Def: the selected days
    std::string userPath;
    std::string schedulePath;  // its archive and backup lie beside it
    std::string settingsPath;  // Tavrine.Ini
    // The per-user install's folder whose files were copied into the user's folder at this
    // start; empty when none were.
    std::string copiedFrom;
};

enum class LocationProblem {
    None,
    NoHome,        // a system install, and neither XDG_DATA_HOME nor HOME gives an absolute folder
    NoUserFolder,  // the user's folder cannot be made
    UnsafeFolder,  // the user's folder, or one above it, is not the user's alone (folder)
    NoFirstFiles,  // a first file cannot be made in the user's folder (failedPath, error)
};

struct LocationDecision {
    FileLocations files;
    LocationProblem problem = LocationProblem::None;
    // Why the user's folder is not the user's alone; tavrine-cal reads from it all the same.
    FolderCheck folder;
    std::string failedPath;
    int error = 0;
};

// The one decision, from the program's folder (trailing "/") and the environment. A program
// folder that is not the user's alone (CheckPrivateFolder) keeps none of the user's files: it
// is then a system install. For the
// window on a system install it makes the user's folder (mode 0700) when missing and, while
// that holds no Schedule.Def, gives it copies of Usr.Def and Schedule.Def (from the per-user
// install ~/.local/lib/tavrine/ when that holds a Schedule.Def, with its Tavrine.Ini, otherwise
// the shipped ones); no file there is ever replaced. ReadOnly makes nothing and reads each
// file from the user's folder when it is there, otherwise from the program's folder.
LocationDecision DecideFileLocations(const std::string& programFolder, FileUse use);

// A base folder of the desktop's rules: $variable when it is absolute (a relative one is
// ignored), else $HOME/underHome; empty when neither is absolute. No trailing "/" but for "/".
std::string XdgBaseFolder(const char* variable, const char* underHome);

// Every file beside folder (trailing "/"): a writable program folder, tavrine-cal's --dir.
FileLocations FilesBeside(const std::string& folder);

// Removes what writes killed half-way left of every file the window writes through a temporary
// beside it (io/AtomicFile.h): the schedule file, its backup and archive, Tavrine.Ini and the
// first files' copies. Only while the folder's lock is held: no other calendar writes there.
void RemoveLeftoversOfWrites(const FileLocations& files);

// Installs the locations the process uses; nullptr: everything beside the host's program
// folder. The caller keeps ownership.
void SetFileLocations(const FileLocations* files);
// The installed locations, or everything beside Host().ProgramFolder().
FileLocations CurrentFileLocations();

// The fatal message for a problem.
std::string LocationProblemMessage(const LocationDecision& decision);
// What is wrong with a folder that is not the user's alone and how to mend it.
std::string UnsafeFolderMessage(const std::string& userFolder, const FolderCheck& check);
// What the window tells once after copying the per-user install's files.
std::string CopiedFilesMessage(const FileLocations& files);

#pragma once

#include <string>
// What the engine needs of its surroundings: a fatal message that ends the process, the
// local clock and the program's folder. The window's platform layer installs its own host; tests install a double.

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = -1;  // 0 Sunday .. 6 Saturday
};

class EngineHost {
public:
    virtual ~EngineHost() = default;
    // Shows the message (OK only, title "Tavrine") and ends the process with exit code 3.
    [[noreturn]] virtual void Fatal(const char* message) = 0;
    // Today's local date; false when the clock cannot be read.
    virtual bool LocalToday(LocalDate& today) = 0;
    // The folder of the running program with a trailing "/", where the definition files lie.
    virtual std::string ProgramFolder() = 0;
};

inline constexpr int kFatalExitCode = 3;

// The installed host; a console host (stderr, local time) until another is installed.
EngineHost& Host();
// Installs a host; nullptr restores the console host. The caller keeps ownership.
void SetHost(EngineHost* host);

// Today from the installed host's clock, only when it can be read and lies within the
// calendar's years (1600..2999): a clock outside them never becomes today.
bool CalendarToday(LocalDate& today);

// The running program's path as the file system has its bytes, read once from
// /proc/self/exe; empty when it cannot be read.
const std::string& ProgramPath();
// Its folder with a trailing "/" ("./" without a path): where the program's files lie.
std::string FolderOfProgram();

/*
 * Routes what the engine asks of its surroundings through one replaceable host pointer, which
 * starts at a console host so that Host() works before anything is installed. CalendarToday puts a
 * year check on top of the host's clock, and the program's folder comes from the path behind
 * /proc/self/exe.
 */
#include "EngineHost.h"

#include "TerminalText.h"
#include "calendar/CivilDate.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class ConsoleHost final : public EngineHost {
public:
    [[noreturn]] void Fatal(const char* message) override
    {
        std::fprintf(stderr, "Tavrine: %s\n", EscapeControls(message).c_str());
        std::exit(kFatalExitCode);
    }

    bool LocalToday(LocalDate& today) override
    {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
            return false;
        // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
        today = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
        return true;
    }

    std::string ProgramFolder() override { return FolderOfProgram(); }
};

ConsoleHost g_consoleHost;
EngineHost* g_host = &g_consoleHost;

}  // namespace

EngineHost& Host()
{
    return *g_host;
}

void SetHost(EngineHost* host)
{
    // Only the pointer is kept, so a host must outlive its installation.
    g_host = host ? host : &g_consoleHost;
}

bool CalendarToday(LocalDate& today)
{
    // A separate date leaves the caller's today untouched on failure.
    LocalDate clock;
    if (!Host().LocalToday(clock) || clock.year < kFirstCalendarYear || clock.year > kLastCalendarYear)
        return false;
    today = clock;
    return true;
}

const std::string& ProgramPath()
{
    static const std::string path = [] {
        std::string bytes(256, '\0');
        for (;;) {
            const ssize_t n = readlink("/proc/self/exe", bytes.data(), bytes.size());
            if (n <= 0)
                return std::string();
            // readlink cuts silently and adds no terminator, so only a result shorter than the
            // buffer is known to be whole; 256 of 256 bytes means another try with 512.
            if (static_cast<std::size_t>(n) < bytes.size()) {
                bytes.resize(static_cast<std::size_t>(n));
                return bytes;
            }
            bytes.resize(bytes.size() * 2);  // it may have been cut
        }
    }();
    return path;
}

std::string FolderOfProgram()
{
    const std::string& path = ProgramPath();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

/*
 * Keeps one process-wide host for fatal errors, today's date and the program's folder; the console
 * one serves until SetHost installs another.
 */
#include "EngineHost.h"

#include "Cp932.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

class ConsoleHost final : public EngineHost {
public:
    [[noreturn]] void Fatal(const char* cp932Message) override
    {
        std::fprintf(stderr, "Tavrine: %s\n", cp932::ToUtf8(cp932Message).c_str());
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

    std::string ProgramFolder() override
    {
        char path[4096];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0)
            return "./";
        // readlink writes no terminating null, so the length comes from n.
        std::string folder(path, static_cast<std::size_t>(n));
        // The slash stays: "/opt/a/b" gives "/opt/a/".
        return folder.substr(0, folder.rfind('/') + 1);
    }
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
    // Null brings the console host back; the pointer is not owned, so its host must outlive its
    // use here.
    g_host = host ? host : &g_consoleHost;
}

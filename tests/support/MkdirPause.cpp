// Preloaded into a program under test: the first mkdir or mkdirat of a folder named
// $TAVRINE_PAUSE_MKDIR waits before it is made, so that a test can act in between. It makes
// "$TAVRINE_PAUSE_FOLDER/reached", then waits (10 s at most) for "$TAVRINE_PAUSE_FOLDER/go".

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool g_paused = false;

void PauseFor(const char* path)
{
    const char* name = std::getenv("TAVRINE_PAUSE_MKDIR");
    const char* folder = std::getenv("TAVRINE_PAUSE_FOLDER");
    if (g_paused || !name || !folder)
        return;
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(slash ? slash + 1 : path, name) != 0)
        return;
    g_paused = true;
    const std::string reached = std::string(folder) + "/reached", go = std::string(folder) + "/go";
    const int fd = open(reached.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
    for (int waited = 0; waited < 1000 && access(go.c_str(), F_OK) != 0; ++waited)
        usleep(10000);
}

}  // namespace

extern "C" int mkdir(const char* path, mode_t mode)
{
    PauseFor(path);
    using Mkdir = int (*)(const char*, mode_t);
    static const auto next = reinterpret_cast<Mkdir>(dlsym(RTLD_NEXT, "mkdir"));
    return next(path, mode);
}

extern "C" int mkdirat(int at, const char* path, mode_t mode)
{
    PauseFor(path);
    using Mkdirat = int (*)(int, const char*, mode_t);
    static const auto next = reinterpret_cast<Mkdirat>(dlsym(RTLD_NEXT, "mkdirat"));
    return next(at, path, mode);
}

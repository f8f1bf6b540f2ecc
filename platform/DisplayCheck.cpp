#include "DisplayCheck.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Plugins that connect to a display server; "wayland" also covers wayland-egl and the like.
constexpr std::array<std::string_view, 2> kDisplayPlugins = {"xcb", "wayland"};

bool NeedsServer(std::string_view plugin)
{
    plugin = plugin.substr(0, plugin.find(':'));
    return plugin.empty() || std::any_of(kDisplayPlugins.begin(), kDisplayPlugins.end(),
                                         [plugin](std::string_view name) { return plugin.starts_with(name); });
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The platform asked for: "-platform NAME" on the command line, else QT_QPA_PLATFORM;
// nullptr when neither is given.
const char* RequestedPlatform(int argc, char* argv[])
{
    const char* platforms = std::getenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            platforms = argv[i + 1];
    }
    return platforms && *platforms ? platforms : nullptr;
}

constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";

}  // namespace

bool NeedsDisplayServer(std::string_view platforms)
{
    // Qt tries the plugins of a list in turn: one that needs no server is enough.
    for (;;) {
        const std::size_t end = platforms.find(';');
        if (!NeedsServer(platforms.substr(0, end)))
            return false;
        if (end == std::string_view::npos)
            return true;
        platforms.remove_prefix(end + 1);
    }
}

bool DisplayMissing(int argc, char* argv[])
{
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return false;
    const char* platforms = RequestedPlatform(argc, argv);
    return NeedsDisplayServer(platforms ? platforms : "");
}

bool RequestX11(int argc, char* argv[])
{
    if (!IsSet("DISPLAY") || RequestedPlatform(argc, argv))
        return false;
    return setenv(kPlatformVariable, "xcb", 1) == 0;
}

void WithdrawPlatformRequest()
{
    unsetenv(kPlatformVariable);
}

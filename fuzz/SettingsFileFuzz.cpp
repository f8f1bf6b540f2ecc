// The settings file reader over arbitrary file contents. What it accepts is a usable position
// and mode, and the file written from them reads back the same.

#include "FuzzSupport.h"

#include "app/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratchFile("Tavrine.Ini", {reinterpret_cast<const char*>(data), size});
    FrameSettings settings;
    if (!ReadSettingsFile(path, settings))
        return 0;  // "[Frame]" as the last line: the calendar's settings error
    if (settings.left < 0 || settings.top < 0 || settings.mode < 0 || settings.mode > 2)
        fuzz::Violated("settings outside what the frame can apply");
    if (!WriteSettingsFile(path, settings))
        fuzz::Violated("cannot write the settings back");
    FrameSettings again;
    if (!ReadSettingsFile(path, again) || again.left != settings.left || again.top != settings.top ||
        again.mode != settings.mode || again.koyomi != settings.koyomi)
        fuzz::Violated("the settings do not read back as written");
    return 0;
}

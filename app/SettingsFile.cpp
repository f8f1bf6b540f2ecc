#include "SettingsFile.h"

#include "definitions/DefinitionFile.h"
#include "folders/FolderList.h"
#include "io/AtomicFile.h"
#include "io/Cp932.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace {

inline constexpr std::string_view kCommentLine{";\tTavrine.Ini : Tavrine 初期化ファイル.\n"};
const std::string kSeparator = ";" + std::string(94, '=') + "\n";
constexpr const char* kSection = "[Frame]";
// Its value line is "1" when the layer is shown; anything else, or no line, is off.
constexpr const char* kKoyomiSection = "[Koyomi]";
// Its value line is "0" when the notifications are off; anything else, or no line, is on.
constexpr const char* kNotifySection = "[Notify]";

// Reads "%d,%d,%d,%d,%d" as scanf would, stopping at the first field it cannot read; a number
// that does not fit an int stops it too.
void ScanValues(const char* line, int* values[5])
{
    const char* p = line;
    const char* end = line + std::strlen(line);
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            if (*p != ',')
                return;
            ++p;
        }
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '+')
            ++p;
        int value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc())
            return;
        *values[i] = value;
        p = next;
    }
}

}  // namespace

bool ReadSettingsFile(const std::string& path, FrameSettings& settings)
{
    settings = FrameSettings{};
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return WriteFileAtomically(path, "");

    DefinitionFile file;
    if (!file.Open(path.c_str()))
        return false;
    char line[kLineTextSize];
    bool koyomiValue = false;    // the line after "[Koyomi]"; a section line there is no value
    bool notifyValue = false;    // the line after "[Notify]", the same
    bool calendarLines = false;  // the lines after "[Calendars]" up to the next section
    while (file.ReadLine(line)) {
        if (koyomiValue) {
            koyomiValue = false;
            settings.koyomi = std::strcmp(line, "1") == 0;
        }
        if (notifyValue) {
            notifyValue = false;
            settings.notify = std::strcmp(line, "0") != 0;
        }
        if (line[0] != '[') {
            if (calendarLines) {
                if (std::optional<FolderSettings> folder = ReadFolderLine(line, settings.calendars))
                    settings.calendars.push_back(std::move(*folder));
            }
            continue;
        }
        calendarLines = kCalendarSection == line;
        if (std::strcmp(line, kKoyomiSection) == 0) {
            settings.koyomi = false;
            koyomiValue = true;
            continue;
        }
        if (std::strcmp(line, kNotifySection) == 0) {
            settings.notify = true;
            notifyValue = true;
            continue;
        }
        if (std::strcmp(line, kSection) != 0)
            continue;
        if (!file.ReadLine(line))
            return false;
        settings.width = settings.height = 0;
        int* values[5] = {&settings.left, &settings.top, &settings.mode, &settings.width, &settings.height};
        ScanValues(line, values);
        if (settings.left < 0 || settings.top < 0)
            settings.left = settings.top = 0;
        if (settings.width <= 0 || settings.height <= 0)
            settings.width = settings.height = 0;
    }
    if (settings.mode < 0 || settings.mode > 2)
        settings.mode = 0;  // an unknown mode starts in full mode
    return true;
}

std::string FormatSettings(const FrameSettings& settings)
{
    std::string text = kSeparator;
    text += kCommentLine;
    text += kSeparator;
    text += kSection;
    text += '\n';
    text += std::to_string(settings.left) + "," + std::to_string(settings.top) + "," + std::to_string(settings.mode);
    if (settings.width > 0 && settings.height > 0)
        text += "," + std::to_string(settings.width) + "," + std::to_string(settings.height);
    text += '\n';
    text += '\n';
    if (settings.koyomi) {
        text += kKoyomiSection;
        text += "\n1\n\n";
    }
    if (!settings.notify) {
        text += kNotifySection;
        text += "\n0\n\n";
    }
    text += FormatFolderSection(settings.calendars);  // ASCII only
    std::string bytes;
    cp932::FromUtf8(text, bytes);  // every character of it is CP932's
    return bytes;
}

bool WriteSettingsFile(const std::string& path, const FrameSettings& settings)
{
    return WriteFileAtomically(path, FormatSettings(settings));
}

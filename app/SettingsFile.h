#pragma once
// "Tavrine.Ini": the window position, the display mode, the 暦注 layer and the notifications
// between runs.

#include "folders/FolderSource.h"

#include <string>
#include <vector>

struct FrameSettings {
    int left = 300;
    int top = 200;
    int mode = 0;                             // ModeFull
    bool koyomi = false;                      // the 暦注 layer shown: its own section, written only when on
    bool notify = true;                       // the day's notice: its own section, written only when off
    int width = 0;                            // the view's room the user chose, written after the mode when set;
    int height = 0;                           // 0: the mode's own size
    std::vector<FolderSettings> calendars{};  // the user's calendar folders: their section, written only when set
};

// Reads the settings; an absent file is created empty and gives the defaults. False when
// the file cannot be read or created, or ends right after its "[Frame]" line.
bool ReadSettingsFile(const std::string& path, FrameSettings& settings);

// The file's six lines (CP932; the values line adds the size after the mode when one is set),
// then the 暦注 section when the layer is on, the 通知 section when the notifications are off
// and the calendar folders' section when there is one.
std::string FormatSettings(const FrameSettings& settings);

// Writes the six lines atomically; false when the file cannot be written.
bool WriteSettingsFile(const std::string& path, const FrameSettings& settings);

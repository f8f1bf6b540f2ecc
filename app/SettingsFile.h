#pragma once
// "Tavrine.Ini": the window position and the display mode between runs.

#include <string>

struct FrameSettings {
    int left = 300;
    int top = 200;
    int mode = 0;  // ModeFull
};

// Reads the settings; an absent file is created empty and gives the defaults. False when
// the file cannot be read or created, or ends right after its "[Frame]" line.
bool ReadSettingsFile(const std::string& path, FrameSettings& settings);

// The file's six lines (CP932).
std::string FormatSettings(const FrameSettings& settings);

// Writes the six lines atomically; false when the file cannot be written.
bool WriteSettingsFile(const std::string& path, const FrameSettings& settings);

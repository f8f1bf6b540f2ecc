#pragma once
// The settings file's section of calendar folders: its heading, then a line for each folder,
// "FLAGS<TAB>NAME<TAB>PATH". FLAGS is "w" (the calendar may write there) or "r", then "*" for
// the folder that takes new appointments or "-"; NAME and PATH are UTF-8 with "%", the tab,
// control characters and every byte past ASCII as "%XX", so the line reads the same in a CP932
// file and a UTF-8 one.

#include "folders/FolderSource.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kCalendarSection = "[Calendars]";

// The section (heading and lines, then an empty line); empty when there is no folder.
std::string FormatFolderSection(const std::vector<FolderSettings>& folders);

// A line of the section; none when it is no folder's line (a path must be there). At most one
// folder takes new appointments: a later "*" is read as "-".
std::optional<FolderSettings> ReadFolderLine(std::string_view line, const std::vector<FolderSettings>& before);

// The folders of the settings file at `path` (its section's lines, in order); none when the
// file or the section is not there.
std::vector<FolderSettings> ReadFolderSection(const std::string& path);

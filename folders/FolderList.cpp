/*
 * Writes the settings file's section of calendar folders and reads it back. ReadFolderSection
 * picks out the section's lines and gives each to ReadFolderLine together with the folders already
 * accepted. Both directions let only the first folder marked for new appointments keep the mark.
 */
#include "folders/FolderList.h"

#include "io/PercentText.h"
#include "io/RegularFile.h"

#include <algorithm>

std::string FormatFolderSection(const std::vector<FolderSettings>& folders)
{
    if (folders.empty())
        return {};
    std::string text(kCalendarSection);
    text += '\n';
    bool taken = false;
    for (const FolderSettings& folder : folders) {
        const bool takesNew = folder.newAppointments && !taken;
        taken = taken || takesNew;
        text += folder.writable ? 'w' : 'r';
        text += takesNew ? '*' : '-';
        // A writable folder Home at /cal that takes new appointments becomes "w*", tab, "Home",
        // tab, "/cal". Escaping keeps a tab or line feed in a name from splitting the line.
        text += '\t' + PercentEscaped(folder.name) + '\t' + PercentEscaped(folder.path) + '\n';
    }
    return text + '\n';
}

std::optional<FolderSettings> ReadFolderLine(std::string_view line, const std::vector<FolderSettings>& before)
{
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    // Requiring the first tab at place 2 also guarantees that both flag characters exist before
    // they are looked at.
    if (second == std::string_view::npos || first != 2 || (line[0] != 'w' && line[0] != 'r') ||
        (line[1] != '*' && line[1] != '-'))
        return std::nullopt;
    FolderSettings folder;
    folder.writable = line[0] == 'w';
    folder.name = PercentUnescaped(line.substr(first + 1, second - first - 1));
    folder.path = PercentUnescaped(line.substr(second + 1));
    if (folder.path.empty())
        return std::nullopt;
    // Depends on the caller passing the folders read so far, in order; with an empty list a second
    // "*" would be kept.
    folder.newAppointments = line[1] == '*' && std::none_of(before.begin(), before.end(),
                                                            [](const FolderSettings& f) { return f.newAppointments; });
    return folder;
}

std::vector<FolderSettings> ReadFolderSection(const std::string& path)
{
    std::vector<FolderSettings> folders;
    std::string text;
    if (!ReadRegularFile(path, text))
        return folders;
    bool inSection = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // A last line without a line feed ends with the text; start then passes the size and the
        // loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = std::string_view(text).substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        start = end + 1;
        // Another heading closes the section. Lines in it that are no folder's, such as the empty
        // one at its end, are passed over.
        if (line.starts_with('['))
            inSection = line == kCalendarSection;
        else if (inSection)
            if (std::optional<FolderSettings> folder = ReadFolderLine(line, folders))
                folders.push_back(std::move(*folder));
    }
    return folders;
}

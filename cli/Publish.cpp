/*
 * Writes the calendar's events as calendar folders and, when asked, as one subscription file.
 * Publish settles the folder layout and calls PublishFolder for each folder, which runs ExportIcs
 * into a FolderSink so that each event becomes a file of its own. The subscription file comes
 * last, from a second ExportIcs run collected in memory by TextSink, so it is not attempted once a
 * folder has failed. Every failure goes through Failed, which reports it and ends the run with
 * false.
 */
#include "cli/Publish.h"

#include "cli/Messages.h"
#include "definitions/DayQuery.h"
#include "folders/CalendarFolder.h"
#include "io/TerminalText.h"
#include "viewmodel/EventKinds.h"
#include "viewmodel/ViewStyles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// A calendar of its own for each item: its folder's display name and colour, the window's
// colour of what it shows.
struct PublishedItem {
    IcsItem item;
    const char* displayName;
    Rgb color;
};
// Row order matters: an unsplit folder takes the colour of the first row whose item is requested,
// so 六曜 with 旧暦 gets the colour of 六曜. ItemOf also relies on a row for each item it is asked
// about.
constexpr PublishedItem kPublishedItems[] = {
    {kIcsHoliday, "祝日", FactsOf(KindHoliday).colour},
    {kIcsAlmanac, "暦日", kPanelLineStyles[static_cast<int>(PanelLine::Japanese)].text},
    {kIcsUser, "記念日", FactsOf(KindUserDay).colour},
    {kIcsSchedule, "予定", FactsOf(KindSchedule).colour},
    {kIcsRokuyo, "六曜", kPanelLineStyles[static_cast<int>(PanelLine::OldDate)].text},
    {kIcsOld, "旧暦", kPanelLineStyles[static_cast<int>(PanelLine::OldDate)].text},
    {kIcsSelected, "暦注", kWeekMarkColour},
    {kIcsMoon, "月相", kPanelLineStyles[static_cast<int>(PanelLine::Moon)].text},
};

// The item must have a row: the search result is dereferenced without a test for the end.
const PublishedItem& ItemOf(IcsItem item)
{
    return *std::find_if(std::begin(kPublishedItems), std::end(kPublishedItems),
                         [&](const PublishedItem& p) { return p.item == item; });
}

// "#RRGGBB", as the folder's `color` holds it.
std::string ColorText(const Rgb& c)
{
    // Seven characters and the terminating null; 255, 128, 0 gives "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// Each event as a calendar object of its own, in the file named by its UID.
class FolderSink final : public IcsSink {
public:
    explicit FolderSink(CalendarFolderWriter& folder) : m_folder(folder) {}
    bool Begin(std::string_view lines) override
    {
        // Kept rather than written, because every event's file has to start with these lines
        // again.
        m_begin = lines;
        return true;
    }
    bool Event(std::string_view uid, std::string_view lines) override
    {
        // The name and text buffers are members so that their storage is reused from one event to
        // the next.
        m_name.assign(uid).append(".ics");
        m_text.assign(m_begin).append(lines).append(kIcsCalendarEnd);
        return m_folder.Put(m_name, m_text);
    }
    // Nothing left to write: Event has already closed each file with kIcsCalendarEnd.
    bool End(std::string_view) override { return true; }

private:
    CalendarFolderWriter& m_folder;
    std::string m_begin, m_name, m_text;
};

// The whole calendar in memory, for a file written only when it changed.
class TextSink final : public IcsSink {
public:
    bool Begin(std::string_view lines) override { return Add(lines); }
    bool Event(std::string_view, std::string_view lines) override { return Add(lines); }
    bool End(std::string_view lines) override { return Add(lines); }
    const std::string& Text() const { return m_text; }

private:
    bool Add(std::string_view lines)
    {
        m_text += lines;
        return true;
    }
    std::string m_text;
};

// The result is false in every case, so a caller can report and leave in one return statement.
// `error` is an errno value.
bool Failed(const std::string& path, int error)
{
    Tell(MessageKey::CannotWrite, {path, std::strerror(error)});
    return false;
}

// The files of publish: the export's UIDs as names; no other file of the folder is touched.
bool IsPublishedFile(std::string_view name)
{
    constexpr std::string_view kExtension = ".ics";
    // The extension is tested first, which keeps the subtraction from wrapping on names shorter
    // than four characters.
    return name.ends_with(kExtension) && IsIcsUid(name.substr(0, name.size() - kExtension.size()));
}

// `items` selects what is exported, while `look` gives only the colour; the name is separate
// because an unsplit folder holds several items under one calendar name.
bool PublishFolder(const DayQuery& query, const PublishRequest& request, const std::string& path, unsigned items,
                   const PublishedItem& look, const char* displayName, std::FILE* report)
{
    CalendarFolderWriter folder(path);
    if (!folder.Open() || !folder.PutMeta("displayname", displayName) ||
        !folder.PutMeta("color", ColorText(look.color)))
        return Failed(folder.FailedPath(), folder.Error());
    FolderSink sink(folder);
    const IcsExportOptions options{
        .items = items, .stamp = request.stamp, .calendarName = nullptr, .announcedThrough = request.announcedThrough};
    ExportIcs(query, request.from, request.to, options, sink);
    // The error check precedes the removal: after an export cut short, files of events it never
    // reached could pass for outdated ones.
    if (folder.Error() != 0 || !folder.RemoveOthers(IsPublishedFile))
        return Failed(folder.FailedPath(), folder.Error());
    const FolderCounts& n = folder.Counts();
    std::fprintf(report, "%s: %d written, %d unchanged, %d removed\n", EscapeControls(folder.Folder()).c_str(),
                 n.written, n.unchanged, n.removed);
    return true;
}

}  // namespace

void DefaultPublishSpan(const DateTriple& today, DateTriple& from, DateTriple& to)
{
    // For a today in 2026 this gives 2025-01-01 to 2028-12-31, unless the calendar's first or last
    // year cuts it short.
    from = {std::max(today.year - 1, kFirstCalendarYear), 1, 1};
    to = {std::min(today.year + 2, kLastCalendarYear), 12, 31};
}

bool Publish(const DayQuery& query, const PublishRequest& request, std::FILE* report)
{
    if (request.split) {
        for (const IcsItemName& name : kIcsItemNames) {
            if (!(request.items & name.item))
                continue;
            const PublishedItem& item = ItemOf(name.item);
            // "out" and "out/" both lead to "out/" followed by the item's word.
            const std::string path =
                request.folder + (request.folder.ends_with('/') ? "" : "/") + std::string(name.name);
            // A failure stops here, with the folders of earlier items already brought up to date.
            if (!PublishFolder(query, request, path, name.item, item, item.displayName, report))
                return false;
        }
    } else {
        // The first item's colour, in the order of the items (holidays first).
        const auto first = std::find_if(std::begin(kPublishedItems), std::end(kPublishedItems),
                                        [&](const PublishedItem& p) { return request.items & p.item; });
        // `first` is dereferenced unchecked, so the request must include at least one item of the
        // table.
        if (!PublishFolder(query, request, request.folder, request.items, *first, kIcsCalendarName, report))
            return false;
    }
    if (request.icsFile.empty())
        return true;
    TextSink sink;
    const IcsExportOptions options{
        .items = request.items, .stamp = request.stamp, .announcedThrough = request.announcedThrough};
    ExportIcs(query, request.from, request.to, options, sink);
    const CalendarWrite written = WriteCalendarFile(request.icsFile, sink.Text());
    // errno is read before any other call can overwrite the reason for the failure.
    if (written == CalendarWrite::Failed)
        return Failed(request.icsFile, errno);
    std::fprintf(report, "%s: %s\n", EscapeControls(request.icsFile).c_str(),
                 written == CalendarWrite::Written ? "written" : "unchanged");
    return true;
}

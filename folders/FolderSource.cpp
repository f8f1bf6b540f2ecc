/*
 * Shows a folder of .ics files as calendar events and writes changes back to them through libical.
 * Reload reads the folder, reusing the parse of a file whose stat has not changed, and Index turns
 * the VEVENTs into items arranged for lookup by day. Queries pick single events from that index,
 * expand recurring ones through cached windows, and give out events whose key finds the same
 * occurrence again. Write, Edit and Delete change one file and then Reload, which replaces the
 * items, so pointers to items, files or components must not be used after it. Days are local day
 * numbers, instants are seconds since the epoch.
 */
#include "folders/FolderSource.h"

#include "io/RegularFile.h"

#include <libical/ical.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include "io/AtomicFile.h"

#include <strings.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string_view>
#include <utility>

namespace {

// Frees a component together with its children, so the VEVENT pointers taken out of a Parsed
// calendar end with it.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Parsed = std::unique_ptr<icalcomponent, ComponentFree>;

// A calendar object file larger than this is not read: one object with its overrides is a
// few kilobytes, a file of megabytes is no calendar folder's.
constexpr long long kMaxFileBytes = 4LL << 20;
// A single event spanning more days than this is looked at for every question.
constexpr std::int64_t kShortSpan = 31;
// Steps a rule's iterator may take for one question: a rule that yields nothing this often
// (or yields far more than a calendar can show) gives up there.
constexpr int kMaxSteps = 200000;
// Windows of expanded occurrences a recurring event keeps.
constexpr std::size_t kKeptWindows = 6;
// Days whose events are kept for the next question: the window's grid and lists around them.
constexpr std::size_t kKeptDays = 160;
// An expansion covers this many days, aligned: a walk over the days reuses it.
constexpr std::int64_t kWindowDays = 128;

// Valid UTF-8 of any bytes: each byte that begins no well-formed character becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes)
{
    // Walks the bytes once, copying well-formed characters whole and replacing one byte at a time
    // where none begins.
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the length. 0x80 to 0xBF only continue a character, 0xC0 and 0xC1
        // could only begin an overlong form, and above 0xF4 lies nothing Unicode has, so these get
        // 0.
        std::size_t length = c < 0x80                 ? 1
                             : c >= 0xC2 && c <= 0xDF ? 2
                             : c >= 0xE0 && c <= 0xEF ? 3
                             : c >= 0xF0 && c <= 0xF4 ? 4
                                                      : 0;
        // The length is checked against the end before the continuation bytes are read: a
        // character cut off at the end of the text is bad, not read past.
        bool good = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; good && k < length; ++k)
            good = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        // Some second bytes pass the test above and are still wrong: after E0 and F0 low ones make
        // overlong forms, after ED high ones make surrogates, after F4 high ones pass U+10FFFF.
        if (good && length >= 3) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            good = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0) && !(c == 0xF0 && second < 0x90) &&
                   !(c == 0xF4 && second >= 0x90);
        }
        // Steps over one byte, not the length the lead byte promised, so a good character right
        // behind a broken one survives: E3 81 41 gives U+FFFD twice and then "A".
        if (!good) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

// Reads the first property of the kind, empty when the event has none. The strings belong to
// libical, and ValidUtf8 makes the copy that is returned.
std::string TextOf(icalcomponent* event, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    const char* text = property ? icalproperty_get_value_as_string(property) : nullptr;
    if (!text)
        return {};
    // The value as written, its escapes undone.
    icalvalue* value = icalproperty_get_value(property);
    if (value && icalvalue_isa(value) == ICAL_TEXT_VALUE)
        text = icalvalue_get_text(value);
    return ValidUtf8(text ? text : "");
}

// The day number in the local zone, the measure by which events are placed on days; the same
// instant may be another day in UTC.
std::int64_t LocalDay(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Minutes since local midnight, 0 to 1439, with the seconds dropped: 10:30:59 gives 630.
int LocalMinute(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 60 + local.tm_min;
}

// The inverse of LocalDay and LocalMinute: the instant at which local clocks show this time on
// this day.
std::time_t LocalTime(std::int64_t day, int hour, int minute, int second)
{
    const CivilDay civil = CivilFromDays(day);
    std::tm local{};
    local.tm_year = static_cast<int>(civil.year) - 1900;
    local.tm_mon = civil.month - 1;
    local.tm_mday = civil.day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime find out whether daylight saving holds on that day; a fixed value would put
    // times in the other half of the year an hour off.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// A time as seconds since the epoch: a date at its local midnight, a floating time as local.
std::time_t TimeOf(const icaltimetype& t)
{
    // A date has no zone, so an all-day event begins at midnight wherever the program runs.
    if (t.is_date)
        return LocalTime(DayNumber(t.year, t.month, t.day), 0, 0, 0);
    if (icaltime_is_utc(t))
        return icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone());  // also before 1902
    // A zone found by libical converts by its own rules. A time with neither UTC nor a zone is
    // floating and falls through to the local zone.
    if (t.zone)
        return icaltime_as_timet_with_zone(t, t.zone);
    return LocalTime(DayNumber(t.year, t.month, t.day), t.hour, t.minute, t.second);
}

// A time as a recurrence id compares: a date as its date, a time with a zone in UTC, a
// floating time as it stands.
std::string RecurrenceIdOf(const icaltimetype& t, bool allDay)
{
    // The ids are compared as strings, in Item::left and in event keys, so equal moments must give
    // equal text here and in RecurrenceIdAt.
    char text[64];
    // In an all-day series an id written with a time is cut to its date, so that it still matches
    // the occurrence of that day.
    if (allDay || t.is_date) {
        std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
        return text;
    }
    // Written in UTC so that the zone an id was given in does not matter: 10:00 on 1 July 2024 at
    // nine hours ahead of UTC becomes 20240701T010000Z, the same as an id already in UTC.
    if (icaltime_is_utc(t) || t.zone) {
        const std::time_t seconds = TimeOf(t);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                      utc.tm_hour, utc.tm_min, utc.tm_sec);
        return text;
    }
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// The recurrence id of a VEVENT: empty for the event itself (no RECURRENCE-ID).
std::string RecurrenceIdOf(icalcomponent* event, bool allDay)
{
    // Passing the event lets libical resolve a TZID parameter to its zone; the bare value would
    // look like a floating time and give another id.
    icalproperty* id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    return id ? RecurrenceIdOf(icalproperty_get_datetime_with_component(id, event), allDay) : std::string();
}

// A time of `like`'s kind (date, zone or floating) for seconds since the epoch.
icaltimetype TimeLike(std::time_t seconds, const icaltimetype& like)
{
    // Dates and floating times are both read off the local clock; they differ in whether the hour,
    // minute and second are filled in.
    if (like.is_date || (!like.zone && !icaltime_is_utc(like))) {
        std::tm local{};
        localtime_r(&seconds, &local);
        icaltimetype t = like.is_date ? icaltime_null_date() : icaltime_null_time();
        t.year = local.tm_year + 1900;
        t.month = local.tm_mon + 1;
        t.day = local.tm_mday;
        if (!like.is_date) {
            t.hour = local.tm_hour;
            t.minute = local.tm_min;
            t.second = local.tm_sec;
        }
        return t;
    }
    // For a UTC or zoned `like` the result is the same instant expressed in UTC, without `like`'s
    // zone.
    return icaltime_from_timet_with_zone(seconds, 0, icaltimezone_get_utc_timezone());
}

// The recurrence id of an occurrence starting at `at` of a series whose DTSTART is `like`.
std::string RecurrenceIdAt(std::time_t at, const icaltimetype& like)
{
    // The same choice of form as RecurrenceIdOf makes for a time read from the file. If the two
    // drift apart, Expand no longer recognises the occurrences that EXDATE or an override takes
    // out of a series.
    if (like.is_date || (!like.zone && !icaltime_is_utc(like)))
        return RecurrenceIdOf(TimeLike(at, like), like.is_date);
    char text[64];
    std::tm utc{};
    gmtime_r(&at, &utc);
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// The stat of a file as its etag: it changes whenever the file is replaced or written.
std::string StatTag(const struct stat& st)
{
    // Device and inode tell a file renamed into place from the one before, size and modification
    // time one written in place. The tag is compared as a whole, so its parts need no parsing.
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Takes at most 512 bytes in one read and trims the line end; a longer file is cut there. An empty
// file succeeds with empty text, so callers that need a value test for that themselves.
bool ReadSmallFile(const std::string& path, std::string& text)
{
    const int fd = OpenRegularFile(path.c_str());
    if (fd < 0)
        return false;
    char buffer[512];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got < 0)
        return false;
    text.assign(buffer, static_cast<std::size_t>(got));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return true;
}

// Accepts "#" followed by six or eight hexadecimal digits. The size is tested first, so text[0] is
// not read from an empty string.
bool IsColour(std::string_view text)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Trailing slashes go first, else a path such as "cal/work/" would give an empty name instead of
// "work". A lone "/" does give an empty name.
std::string BaseName(const std::string& path)
{
    std::string name = path;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The starts of a rule's occurrences from..to (seconds since the epoch), at most kMaxSteps
// steps of its iterator; a rule without a COUNT starts its walk at `from`.
std::vector<std::time_t> Walk(const icalrecurrencetype& rule, const icaltimetype& dtstart, std::time_t from,
                              std::time_t to)
{
    // `from` is included and `to` is not, so two spans that meet do not both give an occurrence on
    // their border.
    std::vector<std::time_t> starts;
    icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
    if (!it)
        return starts;
    // Jumping ahead spares a long-running series the steps from its DTSTART on. With a COUNT the
    // skipped occurrences would go uncounted, and a start before DTSTART would lie outside the
    // series.
    if (rule.count == 0 && from > TimeOf(dtstart))
        icalrecur_iterator_set_start(it, TimeLike(from, dtstart));
    for (int step = 0; step < kMaxSteps; ++step) {
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t))
            break;
        // The iterator yields in ascending order, so the first start at or past `to` ends the
        // walk.
        const std::time_t at = TimeOf(t);
        if (at >= to)
            break;
        // What comes before `from` is stepped over: the early occurrences of a rule with a COUNT,
        // or the midnight of a day when `from` lies later in that day.
        if (at >= from)
            starts.push_back(at);
    }
    icalrecur_iterator_free(it);
    return starts;
}

}  // namespace

// One file of the folder as read.
struct CalendarFolderSource::File {
    // The file's name within the folder, without the path; it is also the key in m_files.
    std::string name;
    std::string stat;  // StatTag when read
    // Owns the component tree that Item::event points into, so a File must live as long as the
    // items made from it.
    Parsed calendar;
};

// One VEVENT shown: a single event, an override of a recurring one, or a recurring master.
struct CalendarFolderSource::Item {
    // Both pointers are borrowed: the File belongs to m_files and the event to that File's
    // calendar. ReadFiles may free them, which is why Index rebuilds the items right after it.
    const File* file = nullptr;
    icalcomponent* event = nullptr;
    // The item's place in m_items. The day lists store it as an index, and it breaks ties between
    // events that start together.
    int order = 0;
    std::string uid;
    std::string recurrenceId;  // an override's
    std::string title;         // UTF-8
    std::string note;
    std::string location;
    bool allDay = false;
    std::time_t start = 0;
    std::time_t end = 0;  // a timed event's; as start when it has no length
    // Local day numbers, both included: an event on three days from day 100 on has firstDay 100
    // and lastDay 102.
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
    // A master's: its DTSTART as given, the length of each occurrence (days or seconds), the
    // rules, the extra dates, and the occurrences that are not the rule's (EXDATE, overrides).
    icaltimetype dtstart{};
    // At least 1, also when the event gives no end or one that is not after its start.
    std::int64_t lengthDays = 1;
    std::time_t lengthSeconds = 0;
    std::vector<icalrecurrencetype> rules;
    std::vector<icaltimetype> dates;
    // Ids in the form RecurrenceIdOf gives, checked by Expand before an occurrence is added.
    std::set<std::string> left;
    // Expanded windows, by the window's first day.
    mutable std::map<std::int64_t, std::vector<Occurrence>> windows;
    // The starts of each rule with a COUNT, by the rule's place: made once, as such a rule
    // can only be walked from its first occurrence.
    mutable std::map<std::size_t, std::vector<std::time_t>> counted;
};

// One showing of an item, on the days it covers. It points into m_items and so is good until the
// next Index; for an override the id is the override's own.
struct CalendarFolderSource::Occurrence {
    const Item* item = nullptr;
    std::string recurrenceId;  // a master's occurrence's; empty for a single event
    std::time_t start = 0;
    std::time_t end = 0;
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
};

// Reads the folder at once, so the source can answer questions as soon as it exists. Trouble met
// while reading waits as notices rather than failing the construction.
CalendarFolderSource::CalendarFolderSource(FolderSettings settings) : m_settings(std::move(settings))
{
    Reload();
}

// Defined here because File and Item are complete types only in this file, and destroying the
// unique_ptrs in m_files needs File complete.
CalendarFolderSource::~CalendarFolderSource() = default;

// Queues a message until TakeNotices fetches it.
void CalendarFolderSource::Notice(std::string utf8)
{
    m_notices.push_back(std::move(utf8));
}

// Tells about a file once per state. Reload may run often, and a file that stays broken with the
// same stat would otherwise be reported every time; once the file changes and is still broken, it
// is told again.
void CalendarFolderSource::NoticeFile(const std::string& name, const std::string& stat, std::string_view why)
{
    auto told = m_told.find(name);
    if (told != m_told.end() && told->second == stat)
        return;
    m_told[name] = stat;
    // `why` runs straight on into 「ので」 and must be a clause that can stand before it, which is why
    // the link's reason ends in 「な」.
    Notice("カレンダー「" + m_name + "」のファイル「" + ValidUtf8(name) + "」は" + std::string(why) +
           "ので、読まずにそのままにしました。");
}

// The name comes from the settings, else from the folder's displayname file, else from the
// folder's own name. Reload calls this first because its notices quote m_name.
void CalendarFolderSource::ReadMeta()
{
    std::string text;
    m_name = m_settings.name;
    if (m_name.empty() && ReadSmallFile(m_settings.path + "/displayname", text) && !text.empty())
        m_name = ValidUtf8(text);
    if (m_name.empty())
        m_name = ValidUtf8(BaseName(m_settings.path));
    // Cleared first, so a colour file that was removed or no longer holds a colour does not leave
    // the old value behind.
    m_color.clear();
    // Keeps "#" and six digits; two more digits are accepted but dropped, so #3366CCFF becomes
    // #3366CC.
    if (ReadSmallFile(m_settings.path + "/color", text) && IsColour(text))
        m_color = text.substr(0, 7);
}

// Brings the settings, the files and the index up to date with the disk. Pointers to items,
// occurrences or components obtained earlier must not be used afterwards.
void CalendarFolderSource::Reload()
{
    ReadMeta();
    struct stat st {};
    // A folder needs both rights: R_OK to list its names and X_OK to open the files in it.
    const bool present = ::stat(m_settings.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                         ::access(m_settings.path.c_str(), R_OK | X_OK) == 0;
    // Writing also asks that the folder belongs to this user and that neither its group nor others
    // may write to it.
    const bool owned = present && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
                       ::access(m_settings.path.c_str(), W_OK) == 0;
    m_writable = m_settings.writable && owned;
    // A folder that cannot be written counts as trouble only when the settings ask for writing; a
    // calendar meant for reading stays quiet. m_folderTold keeps the message from returning with
    // each Reload.
    if (!present || (m_settings.writable && !owned)) {
        if (!m_folderTold)
            Notice("カレンダー「" + m_name + "」のフォルダー「" + ValidUtf8(m_settings.path) + "」は" +
                   (present ? "あなたが書き込めるフォルダーではないので、読むだけにします。"
                            : "見つからないか読めないので、表示しません。"));
        m_folderTold = true;
    }
    if (!present) {
        // Index still has to run on the empty folder, as it also clears the day lists and the kept
        // days, which would otherwise go on showing old events.
        m_files.clear();
        m_items.clear();
        Index();
        return;
    }
    // The folder is in order again, so the next time it goes missing or loses its rights is told
    // anew.
    if (m_writable || owned)
        m_folderTold = false;
    // Index must follow directly: ReadFiles may have freed files that the old items still point
    // to.
    ReadFiles();
    Index();
}

// Builds a new map beside the old one and moves over what stays. Files that have left the folder
// are not moved and go with the old map.
void CalendarFolderSource::ReadFiles()
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(m_settings.path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            // Hidden files are left out. The length test comes first because size() - 4 would wrap
            // round for a shorter name.
            if (name.size() > 4 && name.front() != '.' && name.substr(name.size() - 4) == ".ics")
                names.emplace(name);
        }
        ::closedir(dir);
    }
    std::map<std::string, std::unique_ptr<File>, std::less<>> files;
    for (const std::string& name : names) {
        auto kept = m_files.find(name);
        // The earlier parse is handed to ReadFile, which keeps it, replaces it or resets it to
        // null; null means the file shows no events.
        std::unique_ptr<File> file = kept == m_files.end() ? nullptr : std::move(kept->second);
        ReadFile(name, file);
        if (file)
            files.emplace(name, std::move(file));
    }
    m_files = std::move(files);
}

// `kept` goes in as the earlier read, or null, and comes out as what is to be shown. A file is
// taken as a whole or not at all, and the ways a listed file fails give a notice, except when it
// has just vanished.
void CalendarFolderSource::ReadFile(const std::string& name, std::unique_ptr<File>& kept)
{
    const std::string path = m_settings.path + "/" + name;
    struct stat link {};
    // The file went away between the listing and now, which is nothing to report.
    if (::lstat(path.c_str(), &link) != 0) {
        kept.reset();
        return;
    }
    // A link is followed only when its real target lies inside the folder. realpath gives null for
    // a dangling link, which then counts as outside.
    if (S_ISLNK(link.st_mode)) {
        char* target = ::realpath(path.c_str(), nullptr);
        char* folder = ::realpath(m_settings.path.c_str(), nullptr);
        // The slash is part of the prefix, so that "/cal-old/a.ics" does not pass as lying in
        // "/cal".
        const bool inside = target && folder && std::string_view(target).starts_with(std::string(folder) + "/");
        std::free(target);
        std::free(folder);
        if (!inside) {
            kept.reset();
            NoticeFile(name, "link", "フォルダーの外を指すリンクな");
            return;
        }
    }
    std::string text;
    std::string tag;
    bool steady = false;
    // The file may be rewritten while it is read. The text counts as steady when its full length
    // arrived and the stat is the same before and after; otherwise one more try is made.
    for (int attempt = 0; attempt < 2 && !steady; ++attempt) {
        const int fd = OpenRegularFile(path.c_str());
        if (fd < 0) {
            kept.reset();
            NoticeFile(name, "unreadable", "読めない");
            return;
        }
        struct stat before {};
        ::fstat(fd, &before);
        tag = StatTag(before);
        // Nothing changed since the last read, so the old parse stays and the file is not read
        // again.
        if (kept && kept->stat == tag) {
            ::close(fd);
            return;
        }
        // Tested before the buffer is made, as the buffer takes the file's size.
        if (before.st_size > kMaxFileBytes) {
            ::close(fd);
            kept.reset();
            NoticeFile(name, tag, "大きすぎる");
            return;
        }
        text.assign(static_cast<std::size_t>(before.st_size), '\0');
        std::size_t got = 0;
        // A read may give less than asked for, so it is repeated until the buffer is full. n
        // begins at 1 to enter the loop; 0 (the end) or -1 (an error) stops it and adds nothing to
        // `got`.
        for (ssize_t n = 1; n > 0 && got < text.size(); got += static_cast<std::size_t>(std::max<ssize_t>(n, 0)))
            n = ::read(fd, text.data() + got, text.size() - got);
        struct stat after {};
        ::fstat(fd, &after);
        ::close(fd);
        steady = got == text.size() && StatTag(after) == tag;
    }
    // From here on the file is known to differ from the kept copy. Dropping the copy now means
    // that a file that fails below shows nothing rather than its old events.
    kept.reset();
    if (!steady) {
        NoticeFile(name, tag, "読んでいる間に変わり続けた");
        return;
    }
    // The parser gets a C string and would silently stop at a NUL byte, losing the events behind
    // it.
    if (text.find('\0') != std::string::npos) {
        NoticeFile(name, tag, "iCalendar のファイルではない");
        return;
    }
    // A file cut short (one being written in place) ends before its last line.
    std::string_view end = text;
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ' || end.back() == '\t'))
        end.remove_suffix(1);
    // "END:VCALENDAR" is 13 characters. Letter case does not matter, and white space after it was
    // skipped above.
    if (end.size() < 13 || strncasecmp(end.substr(end.size() - 13).data(), "END:VCALENDAR", 13) != 0) {
        NoticeFile(name, tag, "途中で切れている");
        return;
    }
    Parsed calendar(icalparser_parse_string(text.c_str()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT ||
        !icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        NoticeFile(name, tag, calendar ? "予定 (VEVENT) を含まない" : "iCalendar として読めない");
        return;
    }
    // One VEVENT without a UID or a readable start refuses the whole file. Index relies on this:
    // it uses the UID and DTSTART without testing them.
    for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const char* uid = icalcomponent_get_uid(event);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start) || !uid || !*uid) {
            NoticeFile(name, tag, !uid || !*uid ? "UID のない予定を含む" : "日時の読めない予定を含む");
            return;
        }
    }
    // The file reads well again, so later trouble with it is told even if it has the reason told
    // before.
    m_told.erase(name);
    kept = std::make_unique<File>();
    kept->name = name;
    kept->stat = tag;
    kept->calendar = std::move(calendar);
}

void CalendarFolderSource::Index()
{
    // The kept days and the lists of places all derive from m_items and must go with it. The
    // expanded windows live inside the items and vanish along with them.
    m_days.clear();
    m_items.clear();
    m_byFirstDay.clear();
    m_longOnes.clear();
    m_recurring.clear();
    m_longestShort = 0;
    for (const auto& [name, file] : m_files) {
        // Collected per file: an override takes its occurrence out of a series with the same UID
        // in the same file.
        std::map<std::string, std::set<std::string>> overridden;  // by UID
        // Masters wait until the file's VEVENTs have all been seen, as an override may stand after
        // its master.
        std::vector<Item> masters;
        for (icalcomponent* event = icalcomponent_get_first_component(file->calendar.get(), ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(file->calendar.get(), ICAL_VEVENT_COMPONENT)) {
            Item item;
            item.file = file.get();
            item.event = event;
            item.uid = ValidUtf8(icalcomponent_get_uid(event));
            item.title = TextOf(event, ICAL_SUMMARY_PROPERTY);
            item.note = TextOf(event, ICAL_DESCRIPTION_PROPERTY);
            item.location = TextOf(event, ICAL_LOCATION_PROPERTY);
            const icaltimetype start = icalcomponent_get_dtstart(event);
            // libical works the end out from DURATION when there is no DTEND.
            const icaltimetype end = icalcomponent_get_dtend(event);
            item.allDay = start.is_date;
            item.dtstart = start;
            if (item.allDay) {
                item.firstDay = DayNumber(start.year, start.month, start.day);
                // An all-day DTEND names the day after the last one: 1 May to 3 May is two days,
                // with 2 May as lastDay. Without a usable end the event takes one day.
                const std::int64_t endDay = icaltime_is_null_time(end) || !icaltime_is_valid_time(end)
                                                ? item.firstDay + 1
                                                : DayNumber(end.year, end.month, end.day);
                item.lengthDays = std::max<std::int64_t>(1, endDay - item.firstDay);
                item.lastDay = item.firstDay + item.lengthDays - 1;
                item.start = LocalTime(item.firstDay, 0, 0, 0);
                item.end = LocalTime(item.lastDay + 1, 0, 0, 0);
            } else {
                item.start = TimeOf(start);
                item.end = icaltime_is_null_time(end) || !icaltime_is_valid_time(end) ? item.start : TimeOf(end);
                // An end before the start is pulled up to it, so lengthSeconds is never negative.
                item.end = std::max(item.end, item.start);
                item.lengthSeconds = item.end - item.start;
                item.firstDay = LocalDay(item.start);
                // Measured one second before the end, so an event from 22:00 to midnight does not
                // also show on the next day.
                item.lastDay = item.end > item.start ? LocalDay(item.end - 1) : item.firstDay;
            }
            const bool cancelled = icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
            // Noted before cancelled events are skipped: a cancelled override shows nothing
            // itself, yet must still take its occurrence out of the series.
            if (icalproperty* id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
                item.recurrenceId = RecurrenceIdOf(icalproperty_get_datetime_with_component(id, event), item.allDay);
                overridden[item.uid].insert(item.recurrenceId);
            }
            if (cancelled)
                continue;
            // Rules and extra dates are read from the event itself; an override stands for one
            // occurrence and does not repeat.
            if (item.recurrenceId.empty()) {
                for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
                     p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
                    const icalrecurrencetype rule = icalproperty_get_rrule(p);
                    if (rule.freq != ICAL_NO_RECURRENCE)
                        item.rules.push_back(rule);
                }
                for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
                     p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
                    const icaldatetimeperiodtype date = icalproperty_get_rdate(p);
                    // An extra date may be given as a period, of which the start is used; the
                    // length stays that of the series.
                    icaltimetype t = icaltime_is_null_time(date.time) ? date.period.start : date.time;
                    // The value alone does not carry the zone named by TZID, so it is read again
                    // together with the event.
                    if (icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
                        t = icalproperty_get_datetime_with_component(p, event);
                    if (!icaltime_is_null_time(t) && icaltime_is_valid_time(t))
                        item.dates.push_back(t);
                }
                for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
                     p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
                    item.left.insert(RecurrenceIdOf(icalproperty_get_datetime_with_component(p, event), item.allDay));
                // The item is moved away here and gets its place in m_items after the file's other
                // events.
                if (!item.rules.empty() || !item.dates.empty()) {
                    masters.push_back(std::move(item));
                    continue;
                }
            }
            item.order = static_cast<int>(m_items.size());
            m_items.push_back(std::move(item));
        }
        for (Item& master : masters) {
            // Overridden occurrences are treated like EXDATEs: the rule does not yield them, and
            // the override is shown as an item of its own.
            const auto overrides = overridden.find(master.uid);
            if (overrides != overridden.end())
                master.left.insert(overrides->second.begin(), overrides->second.end());
            master.order = static_cast<int>(m_items.size());
            m_items.push_back(std::move(master));
        }
    }
    // Each item goes into one of three lists. Recurring ones are expanded when asked for, long
    // ones are tested one by one, and the rest are sorted by first day; m_longestShort records how
    // far back a search among them must begin.
    for (const Item& item : m_items) {
        const int at = item.order;
        if (!item.rules.empty() || !item.dates.empty())
            m_recurring.push_back(at);
        else if (item.lastDay - item.firstDay > kShortSpan)
            m_longOnes.push_back(at);
        else {
            m_byFirstDay.push_back(at);
            m_longestShort = std::max(m_longestShort, item.lastDay - item.firstDay);
        }
    }
    // Collect searches this list by halving and stops at the first event past its span, so it must
    // be ordered by firstDay.
    std::sort(m_byFirstDay.begin(), m_byFirstDay.end(), [this](int a, int b) {
        return m_items[static_cast<std::size_t>(a)].firstDay < m_items[static_cast<std::size_t>(b)].firstDay;
    });
}

// Appends the occurrences of a series that touch the days first..last. It works in aligned windows
// of kWindowDays and caches each in the item, so asking day after day walks the rule once per
// window.
void CalendarFolderSource::Expand(const Item& item, std::int64_t first, std::int64_t last,
                                  std::vector<Occurrence>& out) const
{
    // How many days before `first` an occurrence may begin and still reach it. For timed events 2
    // is added for the part of a day and the midnight it may cross: three hours give 2, thirty
    // hours give 3.
    const std::int64_t spanDays = item.allDay ? item.lengthDays : item.lengthSeconds / 86400 + 2;
    if (last < item.firstDay)
        return;
    // Rounds down to a multiple of 128, also before 1970, where % alone gives a negative rest: 300
    // becomes 256, and -5 becomes -128.
    for (std::int64_t window = (first - spanDays) - ((first - spanDays) % kWindowDays + kWindowDays) % kWindowDays;
         window <= last; window += kWindowDays) {
        auto kept = item.windows.find(window);
        if (kept == item.windows.end()) {
            if (item.windows.size() >= kKeptWindows) {
                // The window farthest from the wanted one goes, as questions tend to move through
                // neighbouring days.
                auto farthest = std::max_element(item.windows.begin(), item.windows.end(), [window](auto& a, auto& b) {
                    return std::llabs(a.first - window) < std::llabs(b.first - window);
                });
                item.windows.erase(farthest);
            }
            std::vector<Occurrence> found;
            const std::time_t from = LocalTime(window, 0, 0, 0);
            const std::time_t to = LocalTime(window + kWindowDays, 0, 0, 0);
            // Several rules and extra dates may name the same occurrence; it is added once.
            std::set<std::string> seen;
            auto add = [&](std::time_t at) {
                Occurrence o;
                // The address is kept in the item's own cache, so m_items must not grow or move
                // once windows exist. Index fills it completely before the first question.
                o.item = &item;
                o.recurrenceId = RecurrenceIdAt(at, item.dtstart);
                if (item.left.count(o.recurrenceId) || !seen.insert(o.recurrenceId).second)
                    return;
                o.start = at;
                // An all-day occurrence gets its end by counting days, not seconds, so a day of 23
                // or 25 hours at a clock change does not shift it.
                if (item.allDay) {
                    o.firstDay = LocalDay(at);
                    o.lastDay = o.firstDay + item.lengthDays - 1;
                    o.end = LocalTime(o.lastDay + 1, 0, 0, 0);
                } else {
                    o.end = o.start + item.lengthSeconds;
                    o.firstDay = LocalDay(o.start);
                    o.lastDay = o.end > o.start ? LocalDay(o.end - 1) : o.firstDay;
                }
                found.push_back(std::move(o));
            };
            for (std::size_t r = 0; r < item.rules.size(); ++r) {
                const icalrecurrencetype& rule = item.rules[r];
                if (rule.count > 0) {
                    // The whole series is walked the first time, up to kMaxSteps, and kept for
                    // later windows. Starts before 1970 are dropped but still use up the COUNT.
                    auto starts = item.counted.find(r);
                    if (starts == item.counted.end())
                        starts = item.counted.emplace(r, Walk(rule, item.dtstart, 0, LLONG_MAX)).first;
                    // The kept starts are in ascending order, so the window's part is found by
                    // halving.
                    for (auto at = std::lower_bound(starts->second.begin(), starts->second.end(), from);
                         at != starts->second.end() && *at < to; ++at)
                        add(*at);
                    continue;
                }
                for (const std::time_t at : Walk(rule, item.dtstart, from, to))
                    add(at);
            }
            for (const icaltimetype& date : item.dates) {
                const std::time_t at = TimeOf(date);
                if (at >= from && at < to)
                    add(at);
            }
            kept = item.windows.emplace(window, std::move(found)).first;
        }
        // A window is far wider than most questions, and the first one begins before `first`, so
        // its occurrences are tested against the days asked for.
        for (const Occurrence& o : kept->second) {
            if (o.lastDay >= first && o.firstDay <= last)
                out.push_back(o);
        }
    }
}

// Appends what touches the days first..last, both included, in no useful order; the callers sort.
// The results point into m_items.
void CalendarFolderSource::Collect(std::int64_t first, std::int64_t last, std::vector<Occurrence>& out) const
{
    auto single = [&](int at) {
        const Item& item = m_items[static_cast<std::size_t>(at)];
        if (item.lastDay >= first && item.firstDay <= last)
            out.push_back({&item, item.recurrenceId, item.start, item.end, item.firstDay, item.lastDay});
    };
    // No event in this list spans more than m_longestShort days past its first. With 4 as the
    // longest and day 100 asked for, those beginning before day 96 are over by day 99 and can be
    // skipped.
    auto begin = std::lower_bound(
        m_byFirstDay.begin(), m_byFirstDay.end(), first - m_longestShort,
        [this](int at, std::int64_t day) { return m_items[static_cast<std::size_t>(at)].firstDay < day; });
    for (auto at = begin; at != m_byFirstDay.end() && m_items[static_cast<std::size_t>(*at)].firstDay <= last; ++at)
        single(*at);
    // Kept apart so that one event lasting a year does not force the search above to begin a year
    // earlier for every question.
    for (int at : m_longOnes)
        single(at);
    for (int at : m_recurring)
        Expand(m_items[static_cast<std::size_t>(at)], first, last, out);
}

// Makes the part of an occurrence that falls on `day`, which must be one of its days. The key
// names the occurrence and is the same on each of them.
Event CalendarFolderSource::EventOf(const Occurrence& o, std::int64_t day) const
{
    const Item& item = *o.item;
    Event event;
    const CivilDay civil = CivilFromDays(day);
    event.date = {static_cast<int>(civil.year), civil.month, civil.day};
    event.kind = KindSchedule;
    event.index = item.order;
    event.name = item.title;
    event.note = item.note;
    event.location = item.location;
    event.key = {m_settings.path, item.uid, o.recurrenceId};
    // All-day events carry no time, and neither do the days between the first and last of a longer
    // timed one.
    if (!item.allDay) {
        const bool first = day == o.firstDay;
        const bool last = day == o.lastDay;
        // Each day shows its own part: 22:00 to 02:00 is 1320 to 1440 on the first day and 0 to
        // 120 on the second. The end is taken from the second before it, plus one minute, so an
        // end at midnight gives 1440 and not 0.
        if (first || last)
            event.time =
                TimeSpan{first ? LocalMinute(o.start) : 0,
                         last ? (o.end == o.start ? LocalMinute(o.start) : LocalMinute(o.end - 1) + 1) : 24 * 60};
    }
    event.calendar = m_name;
    event.editable = m_writable;
    return event;
}

// Appends day by day, so an event on three of the days comes three times, each with that day's
// date and time but the same key. Callers that want it once must drop the repeats.
void CalendarFolderSource::Occurrences(const DateTriple& from, const DateTriple& to, std::vector<Event>& out) const
{
    const std::int64_t first = DayNumber(from);
    const std::int64_t last = DayNumber(to);
    // A day at a time, as the day query asks: the days asked last are kept.
    if (first == last) {
        auto kept = m_days.find(first);
        if (kept == m_days.end()) {
            // The day farthest from the one asked for makes room, so the days around the current
            // view stay.
            if (m_days.size() >= kKeptDays) {
                m_days.erase(std::max_element(m_days.begin(), m_days.end(), [first](auto& a, auto& b) {
                    return std::llabs(a.first - first) < std::llabs(b.first - first);
                }));
            }
            std::vector<Event> events;
            DayEvents(first, events);
            kept = m_days.emplace(first, std::move(events)).first;
        }
        out.insert(out.end(), kept->second.begin(), kept->second.end());
        return;
    }
    for (std::int64_t day = first; day <= last; ++day)
        DayEvents(day, out);
}

void CalendarFolderSource::DayEvents(std::int64_t day, std::vector<Event>& out) const
{
    const std::int64_t first = day, last = day;
    std::vector<Occurrence> found;
    Collect(first, last, found);
    // Each day: the whole days first, then by start, then in the folder's order.
    std::sort(found.begin(), found.end(), [](const Occurrence& a, const Occurrence& b) {
        return std::tuple(!a.item->allDay, a.start, a.item->order) <
               std::tuple(!b.item->allDay, b.start, b.item->order);
    });
    for (const Occurrence& o : found)
        out.push_back(EventOf(o, day));
}

// Finds what a key names: a single event, an override, a series or one occurrence of a series.
// `occurrence` may be null when the caller needs just the item; it is filled only on success.
const CalendarFolderSource::Item* CalendarFolderSource::ItemOf(const EventKey& key, Occurrence* occurrence) const
{
    if (key.source != m_settings.path)
        return nullptr;
    const Item* master = nullptr;
    for (const Item& item : m_items) {
        if (item.uid != key.uid)
            continue;
        // An exact match wins. A single event has an empty id as its key does, and an override is
        // found by its id without expanding its series.
        if (item.recurrenceId == key.recurrenceId && item.rules.empty() && item.dates.empty()) {
            if (occurrence)
                *occurrence = {&item, item.recurrenceId, item.start, item.end, item.firstDay, item.lastDay};
            return &item;
        }
        if (!item.rules.empty() || !item.dates.empty()) {
            master = &item;
            // The series itself: as its first occurrence.
            if (key.recurrenceId.empty()) {
                if (occurrence)
                    *occurrence = {&item, {}, item.start, item.end, item.firstDay, item.lastDay};
                return &item;
            }
        }
    }
    // No override matched, so the id must be an occurrence that the rules or extra dates yield.
    if (!master || key.recurrenceId.empty())
        return nullptr;
    // The occurrence the id names: its day is near the day the id gives.
    const std::string& id = key.recurrenceId;
    // The id begins with eight digits for year, month and day, in each of its forms.
    if (id.size() < 8)
        return nullptr;
    const std::int64_t day = DayNumber(std::atoi(id.substr(0, 4).c_str()), std::atoi(id.substr(4, 2).c_str()),
                                       std::atoi(id.substr(6, 2).c_str()));
    // A UTC id may name the day before or after the local one: 20240630T230000Z is 08:00 on 1 July
    // where clocks are nine hours ahead. One day on either side covers that.
    std::vector<Occurrence> found;
    Expand(*master, day - 1, day + 1, found);
    for (const Occurrence& o : found) {
        // Only the exact id counts. An occurrence removed by EXDATE or a cancelled override is not
        // in `found`, so its key finds nothing.
        if (o.recurrenceId == id) {
            if (occurrence)
                *occurrence = o;
            return master;
        }
    }
    return nullptr;
}

// An occurrence over several days comes back as its first day's part.
std::optional<Event> CalendarFolderSource::Find(const EventKey& key) const
{
    Occurrence occurrence;
    if (!ItemOf(key, &occurrence))
        return std::nullopt;
    return EventOf(occurrence, occurrence.firstDay);
}

// For an occurrence that follows the rule this is the series' VEVENT, whose DTSTART is the series'
// first; StartOf gives the occurrence's own. The pointer is good until the next Reload.
const icalcomponent* CalendarFolderSource::Component(const EventKey& key) const
{
    const Item* item = ItemOf(key, nullptr);
    return item ? item->event : nullptr;
}

// -1 stands for "not found"; AddFolderReminders skips such events.
std::time_t CalendarFolderSource::StartOf(const EventKey& key) const
{
    Occurrence occurrence;
    return ItemOf(key, &occurrence) ? occurrence.start : -1;
}

// The iCalendar text of the events in a span, as pairs: a time zone with its TZID, or a VEVENT
// with its UID. An event in the span brings along the other VEVENTs of its UID in that file, so a
// series comes with its overrides.
std::vector<std::pair<std::string, std::string>> CalendarFolderSource::Components(const DateTriple& from,
                                                                                  const DateTriple& to) const
{
    std::vector<Occurrence> found;
    Collect(DayNumber(from), DayNumber(to), found);
    std::set<std::pair<const File*, std::string>> files;  // (file, UID) written
    std::set<std::string> zones;
    std::vector<std::pair<std::string, std::string>> texts;
    // The _r form returns a buffer that the caller must free.
    auto text = [](icalcomponent* component) {
        char* ical = icalcomponent_as_ical_string_r(component);
        std::string lines = ValidUtf8(ical ? ical : "");
        std::free(ical);
        return lines;
    };
    std::sort(found.begin(), found.end(),
              [](const Occurrence& a, const Occurrence& b) { return a.item->order < b.item->order; });
    for (const Occurrence& o : found) {
        const Item& item = *o.item;
        // A series has many occurrences in the span but is written once.
        if (!files.emplace(item.file, item.uid).second)
            continue;
        icalcomponent* calendar = item.file->calendar.get();
        // A file's zones are put before its events. Zones are told apart by TZID over the whole
        // answer, so the first definition of a name is the one given.
        for (icalcomponent* zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); zone;
             zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* id = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
            const std::string tzid = id && icalproperty_get_tzid(id) ? icalproperty_get_tzid(id) : "";
            if (zones.insert(tzid).second)
                texts.emplace_back(tzid, text(zone));
        }
        // libical keeps one walking position per component, so this walk may begin only when the
        // one over the zones has ended.
        for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const char* uid = icalcomponent_get_uid(event);
            if (uid && ValidUtf8(uid) == item.uid)
                texts.emplace_back(item.uid, text(event));
        }
    }
    return texts;
}

// The files are searched as well because Index leaves cancelled events out of m_items, and their
// UIDs are still taken.
bool CalendarFolderSource::HoldsUid(std::string_view uid) const
{
    return std::any_of(m_items.begin(), m_items.end(), [uid](const Item& item) { return item.uid == uid; }) ||
           std::any_of(m_files.begin(), m_files.end(), [uid](const auto& file) {
               for (icalcomponent* e =
                        icalcomponent_get_first_component(file.second->calendar.get(), ICAL_VEVENT_COMPONENT);
                    e; e = icalcomponent_get_next_component(file.second->calendar.get(), ICAL_VEVENT_COMPONENT)) {
                   const char* id = icalcomponent_get_uid(e);
                   if (id && uid == id)
                       return true;
               }
               return false;
           });
}

// Compares whole titles, letter for letter, among the indexed items; cancelled events are not
// among them.
bool CalendarFolderSource::HoldsTitle(std::string_view title) const
{
    return std::any_of(m_items.begin(), m_items.end(), [title](const Item& item) { return item.title == title; });
}

// Hands the waiting messages over and leaves the queue empty, so each is delivered once.
std::vector<std::string> CalendarFolderSource::TakeNotices()
{
    return std::exchange(m_notices, {});
}

// Null means that an event can be created; the answer depends on the folder and not on the day.
const char* CalendarFolderSource::CannotCreate(const DateTriple&) const
{
    return m_writable ? nullptr : "このカレンダーには書き込めません。";
}

// Null means that the draft can be saved. Write and Edit test the same conditions again and just
// fail, so the words for the user come from here.
const char* CalendarFolderSource::Check(const DateTriple& date, const AppointmentDraft& draft) const
{
    if (const char* refusal = CannotCreate(date))
        return refusal;
    std::optional<TimeSpan> span;
    if (!ParseTimeText(draft.time, span))
        return "時間は「10:00」か「10:00-11:30」の形で入力してください。";
    return nullptr;
}

std::string CalendarFolderSource::CannotHold(std::string_view, std::string_view) const
{
    return {};
}

// Returns whether the text is well formed. Blank text is, and leaves `span` empty, which means all
// day; after a false return `span` is empty too.
bool ParseTimeText(std::string_view text, std::optional<TimeSpan>& span)
{
    span.reset();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return true;
    // "H:MM" or "HH:MM" as minutes since midnight, else -1: "9:05" gives 545, while "10:5" fails
    // as there must be two digits after the colon. 24:00 is refused.
    auto minute = [](std::string_view part) -> int {
        const std::size_t colon = part.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 2 || part.size() != colon + 3)
            return -1;
        int hour = 0, minutes = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (i == colon)
                continue;
            if (part[i] < '0' || part[i] > '9')
                return -1;
            (i < colon ? hour : minutes) = (i < colon ? hour : minutes) * 10 + (part[i] - '0');
        }
        return hour < 24 && minutes < 60 ? hour * 60 + minutes : -1;
    };
    // Without a dash substr takes the whole text, and the end equals the start: an event with no
    // length. Spaces around the dash make the parts malformed.
    const std::size_t dash = text.find('-');
    const int start = minute(text.substr(0, dash));
    const int end = dash == std::string_view::npos ? start : minute(text.substr(dash + 1));
    // An end before the start is refused, so a draft cannot run past midnight.
    if (start < 0 || end < 0 || end < start)
        return false;
    span = TimeSpan{start, end};
    return true;
}

namespace {

// A UID that is safe as a file name, as vdirsyncer names files: letters, digits and "-_.@".
bool SafeFileName(std::string_view uid)
{
    // A leading dot is refused because ReadFiles skips hidden files and the event would not show;
    // a slash would lead to another folder. The length leaves room for ".ics".
    return !uid.empty() && uid.front() != '.' && uid.size() <= 200 && std::all_of(uid.begin(), uid.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '@';
    });
}

// Four random 32-bit numbers, each as eight hexadecimal digits. The result passes SafeFileName, so
// it can name the file as well.
std::string NewUid()
{
    std::random_device random;
    char text[64];
    std::snprintf(text, sizeof text, "%08x-%08x-%08x-%08x@tavrine", random(), random(), random(), random());
    return text;
}

icaltimetype Utc(std::time_t t)
{
    return icaltime_from_timet_with_zone(t, 0, icaltimezone_get_utc_timezone());
}

// icaltime_null_date marks the value as a date, so only year, month and day are left to fill in.
icaltimetype Date(std::int64_t day)
{
    const CivilDay civil = CivilFromDays(day);
    icaltimetype t = icaltime_null_date();
    t.year = static_cast<int>(civil.year);
    t.month = civil.month;
    t.day = civil.day;
    return t;
}

// Replaces the properties of this kind by a single one, or by none when the text is empty. The
// parameters of the old ones go with them.
void SetText(icalcomponent* event, icalproperty_kind kind, const std::string& text)
{
    // Asks for the first one again after each removal instead of walking on, since removing
    // disturbs the walk. A removed property belongs to the caller, hence the free.
    while (icalproperty* p = icalcomponent_get_first_property(event, kind)) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
    if (text.empty())
        return;
    icalproperty* p = icalproperty_new(kind);
    icalproperty_set_value(p, icalvalue_new_text(text.c_str()));
    icalcomponent_add_property(event, p);
}

void RemoveAll(icalcomponent* event, icalproperty_kind kind)
{
    while (icalproperty* p = icalcomponent_get_first_property(event, kind)) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
}

// A time value like the one `like` holds: a date, the same zone's local time with its TZID,
// UTC, or a floating local time.
icalproperty* TimeProperty(icalproperty_kind kind, std::time_t at, bool allDay, std::int64_t day,
                           const icaltimetype& like, const char* tzid)
{
    // The caller owns the property until it adds it to a component.
    icalproperty* p = icalproperty_new(kind);
    // An all-day value comes from `day` alone, a timed one from `at` alone; the other argument is
    // ignored.
    if (allDay) {
        icalproperty_set_value(p, icalvalue_new_date(Date(day)));
        return p;
    }
    icaltimetype t;
    // Writes the zone's own clock time. The zone is then cleared from the value and named by the
    // TZID parameter, which refers to the VTIMEZONE the calendar already has.
    if (like.zone && !icaltime_is_utc(like) && tzid) {
        t = icaltime_from_timet_with_zone(at, 0, const_cast<icaltimezone*>(like.zone));
        t.zone = nullptr;
        icalproperty_add_parameter(p, icalparameter_new_tzid(tzid));
    } else if (!like.is_date && !like.zone && !icaltime_is_utc(like) && !icaltime_is_null_time(like)) {
        t = TimeLike(at, like);  // floating stays floating
    } else {
        // Also used when an all-day event is given a time, as a date has no zone to carry over.
        t = Utc(at);
    }
    icalproperty_set_value(p, icalvalue_new_datetime(t));
    return p;
}

// The string belongs to the property and ends with it; null when there is no property or no TZID.
const char* TzidOf(icalcomponent* event, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    icalparameter* tz = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    return tz ? icalparameter_get_tzid(tz) : nullptr;
}

// Sets DTSTART and DTEND (dropping DURATION) in the form DTSTART had.
void SetSpan(icalcomponent* event, bool allDay, std::time_t start, std::time_t end, std::int64_t firstDay,
             std::int64_t endDay)
{
    // The form and the TZID are read and copied before the removals below free the properties they
    // come from.
    const icaltimetype like = icalcomponent_get_dtstart(event);
    const std::string tzid = TzidOf(event, ICAL_DTSTART_PROPERTY) ? TzidOf(event, ICAL_DTSTART_PROPERTY) : "";
    RemoveAll(event, ICAL_DTSTART_PROPERTY);
    RemoveAll(event, ICAL_DTEND_PROPERTY);
    RemoveAll(event, ICAL_DURATION_PROPERTY);
    const char* zone = tzid.empty() ? nullptr : tzid.c_str();
    icalcomponent_add_property(event, TimeProperty(ICAL_DTSTART_PROPERTY, start, allDay, firstDay, like, zone));
    // `endDay` is the day after the last one, as DTEND wants it. A timed event without length gets
    // no DTEND, and Index reads that back as an end equal to the start.
    if (allDay || end > start)
        icalcomponent_add_property(event, TimeProperty(ICAL_DTEND_PROPERTY, end, allDay, endDay, like, zone));
}

// A change of ours: SEQUENCE raised, DTSTAMP and LAST-MODIFIED now.
void Stamp(icalcomponent* event, std::time_t now)
{
    // An event without a SEQUENCE counts as 0 and so gets 1.
    const int sequence =
        icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY) ? icalcomponent_get_sequence(event) : 0;
    RemoveAll(event, ICAL_SEQUENCE_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_sequence(sequence + 1));
    RemoveAll(event, ICAL_DTSTAMP_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_dtstamp(Utc(now)));
    RemoveAll(event, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_lastmodified(Utc(now)));
}

// Unlike the texts in Components, this does not go through ValidUtf8: it is written back to the
// file, and bytes of other programs should not be altered by an edit.
std::string CalendarText(icalcomponent* calendar)
{
    char* text = icalcomponent_as_ical_string_r(calendar);
    std::string lines = text ? text : "";
    std::free(text);
    return lines;
}

}  // namespace

// Whether the file on disk is still the one that was read. A file that is gone counts as changed.
bool CalendarFolderSource::Unchanged(const File& file) const
{
    struct stat st {};
    return ::stat((m_settings.path + "/" + file.name).c_str(), &st) == 0 && StatTag(st) == file.stat;
}

// Makes a new file with one event, reads the folder again and returns the event's key. Nothing is
// written when the folder is read-only or the time is malformed.
std::optional<EventKey> CalendarFolderSource::Write(const DateTriple& date, const AppointmentDraft& draft,
                                                    const std::string& uid)
{
    std::optional<TimeSpan> time;
    if (!m_writable || !ParseTimeText(draft.time, time))
        return std::nullopt;
    const std::time_t now = std::time(nullptr);
    Parsed calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Tavrine//Tavrine//JA"));
    // Once added, the event belongs to the calendar and is freed with it, so it needs no owner of
    // its own.
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_component(calendar.get(), event);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(Utc(now)));
    icalcomponent_add_property(event, icalproperty_new_created(Utc(now)));
    icalcomponent_add_property(event, icalproperty_new_lastmodified(Utc(now)));
    const std::int64_t day = DayNumber(date);
    // Times are written in UTC, which needs no VTIMEZONE in the file. An all-day event gets dates,
    // with the next day as its exclusive end.
    if (time) {
        const std::time_t start = LocalTime(day, time->startMinute / 60, time->startMinute % 60, 0);
        const std::time_t end = LocalTime(day, time->endMinute / 60, time->endMinute % 60, 0);
        icalcomponent_add_property(event, icalproperty_new_dtstart(Utc(start)));
        if (end > start)
            icalcomponent_add_property(event, icalproperty_new_dtend(Utc(end)));
    } else {
        icalcomponent_add_property(event, icalproperty_new_dtstart(Date(day)));
        icalcomponent_add_property(event, icalproperty_new_dtend(Date(day + 1)));
    }
    SetText(event, ICAL_SUMMARY_PROPERTY, ValidUtf8(draft.title));
    SetText(event, ICAL_DESCRIPTION_PROPERTY, ValidUtf8(draft.body));
    // Named by its UID when that is safe in a file name, else by a name of its own.
    std::string name = (SafeFileName(uid) ? uid : NewUid()) + ".ics";
    struct stat st {};
    // Looks for a free name so that no existing file is replaced. lstat also sees a dangling link,
    // which stat would report as absent. The UID inside stays the one passed in, whatever the
    // name.
    while (::lstat((m_settings.path + "/" + name).c_str(), &st) == 0)
        name = NewUid() + ".ics";
    if (!WriteFileAtomically(m_settings.path + "/" + name, CalendarText(calendar.get()))) {
        Notice("カレンダー「" + m_name + "」に予定を書き込めませんでした: " + std::strerror(errno));
        return std::nullopt;
    }
    // Brings the new event into the index and ends the old items; Edit copies the title it needs
    // before calling Write.
    Reload();
    return EventKey{m_settings.path, uid, {}};
}

// Stores a finished calendar text as a file of its own, named as Write does. It does not Reload,
// so the object shows after the next one, and many can be added with a single reading.
bool CalendarFolderSource::AddObject(const std::string& uid, std::string_view text)
{
    if (!m_writable)
        return false;
    std::string name = (SafeFileName(uid) ? uid : NewUid()) + ".ics";
    struct stat st {};
    while (::lstat((m_settings.path + "/" + name).c_str(), &st) == 0)
        name = NewUid() + ".ics";
    return WriteFileAtomically(m_settings.path + "/" + name, text);
}

std::optional<EventKey> CalendarFolderSource::Create(const DateTriple& date, const AppointmentDraft& draft)
{
    return Write(date, draft, NewUid());
}

// Changes an event, one occurrence or a whole series, depending on the key: with a recurrence id
// just that occurrence, without one the event or series itself.
bool CalendarFolderSource::Edit(const EventKey& key, const AppointmentDraft& draft)
{
    Occurrence occurrence;
    const Item* item = ItemOf(key, &occurrence);
    std::optional<TimeSpan> time;
    if (!item || !m_writable || !ParseTimeText(draft.time, time))
        return false;
    // A year of 0 means that the draft names no date, and the occurrence's own first day is used.
    // Find succeeds here because ItemOf just found the same key.
    const DateTriple date = draft.date.year == 0 ? Find(key)->date : draft.date;
    if (!Unchanged(*item->file)) {
        // Another program changed the file since it was read: theirs stays, ours is a new event
        // (the folder is read again: `item` goes).
        const std::string title = item->title;
        const std::optional<EventKey> made = Write(date, draft, NewUid());
        Notice(ChangedElsewhereNotice(title));
        return made.has_value();
    }
    // The change is made on a copy, so when the write fails the calendar in memory still matches
    // the file.
    Parsed calendar(icalcomponent_new_clone(item->file->calendar.get()));
    const bool recurring = !item->rules.empty() || !item->dates.empty();
    // The VEVENT to change: the occurrence's override (made from the master when there is
    // none), or the event itself.
    icalcomponent* target = nullptr;
    icalcomponent* master = nullptr;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        if (ValidUtf8(icalcomponent_get_uid(e)) != item->uid)
            continue;
        // For an event with no RECURRENCE-ID both this and its key's id are empty, so a single
        // event or a whole series becomes both master and target.
        const std::string rid = RecurrenceIdOf(e, item->allDay);
        if (rid.empty())
            master = e;
        if (rid == key.recurrenceId)
            target = e;
    }
    if (!target && recurring && master && !key.recurrenceId.empty()) {
        target = icalcomponent_new_clone(master);
        // The copy stands for one occurrence; with the rules left in, it would repeat as a series
        // itself.
        for (const icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY})
            RemoveAll(target, kind);
        // RECURRENCE-ID names the start that the rule gives, before the move made below. Index
        // uses it to take that occurrence out of the series.
        icalcomponent_add_property(
            target, TimeProperty(ICAL_RECURRENCEID_PROPERTY, occurrence.start, item->allDay, occurrence.firstDay,
                                 item->dtstart, TzidOf(master, ICAL_DTSTART_PROPERTY)));
        // The copy still has the times of the series' first occurrence, so it gets this one's even
        // when the draft changes nothing but the text.
        SetSpan(target, item->allDay, occurrence.start, occurrence.end, occurrence.firstDay, occurrence.lastDay + 1);
        icalcomponent_add_component(calendar.get(), target);
    }
    if (!target)
        return false;
    // The span, only when the dialog changed it; a series moves by as much as its occurrence.
    const bool allDay = !time;
    const std::int64_t day = DayNumber(date);
    const std::time_t start =
        allDay ? LocalTime(day, 0, 0, 0) : LocalTime(day, time->startMinute / 60, time->startMinute % 60, 0);
    const std::time_t end = allDay ? start : LocalTime(day, time->endMinute / 60, time->endMinute % 60, 0);
    const bool sameDay = day == occurrence.firstDay;
    const bool sameTime = allDay ? item->allDay
                                 : !item->allDay && start == occurrence.start &&
                                       (end == occurrence.end || (end == start && occurrence.end == occurrence.start));
    // When nothing moved, DTSTART and DTEND or DURATION stay as the file's author wrote them.
    if (!(sameDay && sameTime)) {
        // The draft gives one date, so an all-day event over several days keeps its number of days
        // when moved; one that had times becomes a single day.
        const std::int64_t lengthDays = item->allDay ? occurrence.lastDay - occurrence.firstDay + 1 : 1;
        if (target == master && recurring) {
            const std::int64_t shiftDays = day - occurrence.firstDay;
            const std::time_t shift = allDay == item->allDay ? start - occurrence.start : 0;
            SetSpan(target, allDay, item->start + shift, (allDay ? item->start : item->start + shift) + (end - start),
                    item->firstDay + shiftDays, item->firstDay + shiftDays + (allDay ? lengthDays : 1));
        } else {
            // The last argument is the exclusive end: an all-day event of three days moved to day
            // 200 ends before day 203.
            SetSpan(target, allDay, start, end, day, day + (allDay && item->allDay ? lengthDays : 1));
        }
    }
    SetText(target, ICAL_SUMMARY_PROPERTY, ValidUtf8(draft.title));
    SetText(target, ICAL_DESCRIPTION_PROPERTY, ValidUtf8(draft.body));
    Stamp(target, std::time(nullptr));
    // Written under the file's own name, whatever the UID, so the event does not end up in two
    // files.
    if (!WriteFileAtomically(m_settings.path + "/" + item->file->name, CalendarText(calendar.get()))) {
        Notice("カレンダー「" + m_name + "」の予定を書き換えられませんでした: " + std::strerror(errno));
        return false;
    }
    // `item` and `occurrence` point to freed items after this.
    Reload();
    return true;
}

bool CalendarFolderSource::Delete(const EventKey& key)
{
    Occurrence occurrence;
    const Item* item = ItemOf(key, &occurrence);
    if (!item || !m_writable)
        return false;
    const std::string path = m_settings.path + "/" + item->file->name;
    // Unlike Edit, which saves the draft as a new event, there is nothing of the user's to rescue
    // here, so the changed file is left as it is.
    if (!Unchanged(*item->file)) {
        Notice("「" + item->title + "」は他のプログラムで変更されていたため、削除しませんでした。");
        return false;
    }
    Parsed calendar(icalcomponent_new_clone(item->file->calendar.get()));
    const bool recurring = !item->rules.empty() || !item->dates.empty();
    // Gathered first and removed after the walk, as removing a component disturbs libical's
    // position in the calendar.
    std::vector<icalcomponent*> gone;
    icalcomponent* master = nullptr;
    int others = 0;  // VEVENTs of other UIDs
    for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        if (ValidUtf8(icalcomponent_get_uid(e)) != item->uid) {
            ++others;
            continue;
        }
        const std::string rid = RecurrenceIdOf(e, item->allDay);
        if (rid.empty())
            master = e;
        // One occurrence: its override goes; the whole event: all of it.
        if (key.recurrenceId.empty() || rid == key.recurrenceId)
            gone.push_back(e);
    }
    const bool oneOccurrence = recurring && master && !key.recurrenceId.empty();
    // The EXDATE is written in the form of DTSTART, so that Index reads it back as the id that
    // Expand gives this occurrence and leaves it out.
    if (oneOccurrence)
        icalcomponent_add_property(
            master, TimeProperty(ICAL_EXDATE_PROPERTY, occurrence.start, item->allDay, occurrence.firstDay,
                                 item->dtstart, TzidOf(master, ICAL_DTSTART_PROPERTY)));
    if (oneOccurrence)
        Stamp(master, std::time(nullptr));
    // A removed component no longer belongs to the calendar and must be freed separately.
    for (icalcomponent* e : gone) {
        icalcomponent_remove_component(calendar.get(), e);
        icalcomponent_free(e);
    }
    const bool removed = !oneOccurrence && others == 0 ? ::unlink(path.c_str()) == 0
                                                       : WriteFileAtomically(path, CalendarText(calendar.get()));
    if (!removed) {
        Notice("カレンダー「" + m_name + "」の予定を削除できませんでした: " + std::strerror(errno));
        return false;
    }
    Reload();
    return true;
}

#include "folders/FolderSource.h"

#include "io/Cp932.h"
#include "io/RegularFile.h"

#include <libical/ical.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

namespace {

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
// An expansion covers this many days, aligned: a walk over the days reuses it.
constexpr std::int64_t kWindowDays = 128;

// Valid UTF-8 of any bytes: each byte that begins no well-formed character becomes U+FFFD.
std::string ValidUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        bool good = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; good && k < length; ++k)
            good = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (good && length >= 3) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            good = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0) && !(c == 0xF0 && second < 0x90) &&
                   !(c == 0xF4 && second >= 0x90);
        }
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

// The engine's texts are still CP932: the one place a folder's UTF-8 text becomes one. A
// character CP932 cannot hold shows as "〓".
std::string EngineText(std::string_view utf8)
{
    std::string text;
    cp932::AppendFromUtf8(utf8, text);
    return text;
}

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

std::int64_t LocalDay(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int LocalMinute(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 60 + local.tm_min;
}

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
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// A time as seconds since the epoch: a date at its local midnight, a floating time as local.
std::time_t TimeOf(const icaltimetype& t)
{
    if (t.is_date)
        return LocalTime(DayNumber(t.year, t.month, t.day), 0, 0, 0);
    if (icaltime_is_utc(t))
        return icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone());  // also before 1902
    if (t.zone)
        return icaltime_as_timet_with_zone(t, t.zone);
    return LocalTime(DayNumber(t.year, t.month, t.day), t.hour, t.minute, t.second);
}

// A time as a recurrence id compares: a date as its date, a time with a zone in UTC, a
// floating time as it stands.
std::string RecurrenceIdOf(const icaltimetype& t, bool allDay)
{
    char text[64];
    if (allDay || t.is_date) {
        std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
        return text;
    }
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

// A time of `like`'s kind (date, zone or floating) for seconds since the epoch.
icaltimetype TimeLike(std::time_t seconds, const icaltimetype& like)
{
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
    return icaltime_from_timet_with_zone(seconds, 0, icaltimezone_get_utc_timezone());
}

// The recurrence id of an occurrence starting at `at` of a series whose DTSTART is `like`.
std::string RecurrenceIdAt(std::time_t at, const icaltimetype& like)
{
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
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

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

bool IsColour(std::string_view text)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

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
    std::vector<std::time_t> starts;
    icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
    if (!it)
        return starts;
    if (rule.count == 0 && from > TimeOf(dtstart))
        icalrecur_iterator_set_start(it, TimeLike(from, dtstart));
    for (int step = 0; step < kMaxSteps; ++step) {
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t))
            break;
        const std::time_t at = TimeOf(t);
        if (at >= to)
            break;
        if (at >= from)
            starts.push_back(at);
    }
    icalrecur_iterator_free(it);
    return starts;
}

}  // namespace

// One file of the folder as read.
struct CalendarFolderSource::File {
    std::string name;
    std::string stat;  // StatTag when read
    Parsed calendar;
};

// One VEVENT shown: a single event, an override of a recurring one, or a recurring master.
struct CalendarFolderSource::Item {
    const File* file = nullptr;
    icalcomponent* event = nullptr;
    int order = 0;
    std::string uid;
    std::string recurrenceId;  // an override's
    std::string title;         // UTF-8
    std::string note;
    bool allDay = false;
    std::time_t start = 0;
    std::time_t end = 0;  // a timed event's; as start when it has no length
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
    // A master's: its DTSTART as given, the length of each occurrence (days or seconds), the
    // rules, the extra dates, and the occurrences that are not the rule's (EXDATE, overrides).
    icaltimetype dtstart{};
    std::int64_t lengthDays = 1;
    std::time_t lengthSeconds = 0;
    std::vector<icalrecurrencetype> rules;
    std::vector<icaltimetype> dates;
    std::set<std::string> left;
    // Expanded windows, by the window's first day.
    mutable std::map<std::int64_t, std::vector<Occurrence>> windows;
    // The starts of each rule with a COUNT, by the rule's place: made once, as such a rule
    // can only be walked from its first occurrence.
    mutable std::map<std::size_t, std::vector<std::time_t>> counted;
};

struct CalendarFolderSource::Occurrence {
    const Item* item = nullptr;
    std::string recurrenceId;  // a master's occurrence's; empty for a single event
    std::time_t start = 0;
    std::time_t end = 0;
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
};

CalendarFolderSource::CalendarFolderSource(FolderSettings settings) : m_settings(std::move(settings))
{
    Reload();
}

CalendarFolderSource::~CalendarFolderSource() = default;

void CalendarFolderSource::Notice(std::string utf8)
{
    m_notices.push_back(EngineText(utf8));
}

void CalendarFolderSource::NoticeFile(const std::string& name, const std::string& stat, std::string_view why)
{
    auto told = m_told.find(name);
    if (told != m_told.end() && told->second == stat)
        return;
    m_told[name] = stat;
    Notice("カレンダー「" + m_name + "」のファイル「" + ValidUtf8(name) + "」は" + std::string(why) +
           "ので、読まずにそのままにしました。");
}

void CalendarFolderSource::ReadMeta()
{
    std::string text;
    m_name = m_settings.name;
    if (m_name.empty() && ReadSmallFile(m_settings.path + "/displayname", text) && !text.empty())
        m_name = ValidUtf8(text);
    if (m_name.empty())
        m_name = ValidUtf8(BaseName(m_settings.path));
    m_color.clear();
    if (ReadSmallFile(m_settings.path + "/color", text) && IsColour(text))
        m_color = text.substr(0, 7);
}

void CalendarFolderSource::Reload()
{
    ReadMeta();
    struct stat st {};
    const bool present = ::stat(m_settings.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                         ::access(m_settings.path.c_str(), R_OK | X_OK) == 0;
    const bool owned = present && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
                       ::access(m_settings.path.c_str(), W_OK) == 0;
    m_writable = m_settings.writable && owned;
    if (!present || (m_settings.writable && !owned)) {
        if (!m_folderTold)
            Notice("カレンダー「" + m_name + "」のフォルダー「" + ValidUtf8(m_settings.path) + "」は" +
                   (present ? "あなたが書き込めるフォルダーではないので、読むだけにします。"
                            : "見つからないか読めないので、表示しません。"));
        m_folderTold = true;
    }
    if (!present) {
        m_files.clear();
        m_items.clear();
        Index();
        return;
    }
    if (m_writable || owned)
        m_folderTold = false;
    ReadFiles();
    Index();
}

void CalendarFolderSource::ReadFiles()
{
    char* realFolder = ::realpath(m_settings.path.c_str(), nullptr);
    const std::string folder = realFolder ? realFolder : m_settings.path;
    std::free(realFolder);
    std::set<std::string> names;
    if (DIR* dir = ::opendir(m_settings.path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.size() > 4 && name.front() != '.' && name.substr(name.size() - 4) == ".ics")
                names.emplace(name);
        }
        ::closedir(dir);
    }
    std::map<std::string, std::unique_ptr<File>, std::less<>> files;
    for (const std::string& name : names) {
        auto kept = m_files.find(name);
        std::unique_ptr<File> file = kept == m_files.end() ? nullptr : std::move(kept->second);
        ReadFile(name, file);
        if (file)
            files.emplace(name, std::move(file));
    }
    m_files = std::move(files);
    (void)folder;
}

void CalendarFolderSource::ReadFile(const std::string& name, std::unique_ptr<File>& kept)
{
    const std::string path = m_settings.path + "/" + name;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        kept.reset();
        return;
    }
    if (S_ISLNK(link.st_mode)) {
        char* target = ::realpath(path.c_str(), nullptr);
        char* folder = ::realpath(m_settings.path.c_str(), nullptr);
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
        if (kept && kept->stat == tag) {
            ::close(fd);
            return;
        }
        if (before.st_size > kMaxFileBytes) {
            ::close(fd);
            kept.reset();
            NoticeFile(name, tag, "大きすぎる");
            return;
        }
        text.assign(static_cast<std::size_t>(before.st_size), '\0');
        std::size_t got = 0;
        for (ssize_t n = 1; n > 0 && got < text.size(); got += static_cast<std::size_t>(std::max<ssize_t>(n, 0)))
            n = ::read(fd, text.data() + got, text.size() - got);
        struct stat after {};
        ::fstat(fd, &after);
        ::close(fd);
        steady = got == text.size() && StatTag(after) == tag;
    }
    kept.reset();
    if (!steady) {
        NoticeFile(name, tag, "読んでいる間に変わり続けた");
        return;
    }
    if (text.find('\0') != std::string::npos) {
        NoticeFile(name, tag, "iCalendar のファイルではない");
        return;
    }
    Parsed calendar(icalparser_parse_string(text.c_str()));
    if (calendar && icalcomponent_isa(calendar.get()) == ICAL_VEVENT_COMPONENT) {
        Parsed wrapper(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        icalcomponent_add_component(wrapper.get(), calendar.release());
        calendar = std::move(wrapper);
    }
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT ||
        !icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        NoticeFile(name, tag, calendar ? "予定 (VEVENT) を含まない" : "iCalendar として読めない");
        return;
    }
    for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const char* uid = icalcomponent_get_uid(event);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start) || !uid || !*uid) {
            NoticeFile(name, tag, !uid || !*uid ? "UID のない予定を含む" : "日時の読めない予定を含む");
            return;
        }
    }
    m_told.erase(name);
    kept = std::make_unique<File>();
    kept->name = name;
    kept->stat = tag;
    kept->calendar = std::move(calendar);
}

void CalendarFolderSource::Index()
{
    m_items.clear();
    m_byFirstDay.clear();
    m_longOnes.clear();
    m_recurring.clear();
    m_longestShort = 0;
    for (const auto& [name, file] : m_files) {
        std::map<std::string, std::set<std::string>> overridden;  // by UID
        std::vector<Item> masters;
        for (icalcomponent* event = icalcomponent_get_first_component(file->calendar.get(), ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(file->calendar.get(), ICAL_VEVENT_COMPONENT)) {
            Item item;
            item.file = file.get();
            item.event = event;
            item.uid = ValidUtf8(icalcomponent_get_uid(event));
            item.title = TextOf(event, ICAL_SUMMARY_PROPERTY);
            item.note = TextOf(event, ICAL_DESCRIPTION_PROPERTY);
            const icaltimetype start = icalcomponent_get_dtstart(event);
            const icaltimetype end = icalcomponent_get_dtend(event);
            item.allDay = start.is_date;
            item.dtstart = start;
            if (item.allDay) {
                item.firstDay = DayNumber(start.year, start.month, start.day);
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
                item.end = std::max(item.end, item.start);
                item.lengthSeconds = item.end - item.start;
                item.firstDay = LocalDay(item.start);
                item.lastDay = item.end > item.start ? LocalDay(item.end - 1) : item.firstDay;
            }
            const bool cancelled = icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
            if (icalproperty* id = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
                item.recurrenceId = RecurrenceIdOf(icalproperty_get_datetime_with_component(id, event), item.allDay);
                overridden[item.uid].insert(item.recurrenceId);
            }
            if (cancelled)
                continue;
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
                    icaltimetype t = icaltime_is_null_time(date.time) ? date.period.start : date.time;
                    if (icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
                        t = icalproperty_get_datetime_with_component(p, event);
                    if (!icaltime_is_null_time(t) && icaltime_is_valid_time(t))
                        item.dates.push_back(t);
                }
                for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
                     p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
                    item.left.insert(RecurrenceIdOf(icalproperty_get_datetime_with_component(p, event), item.allDay));
                if (!item.rules.empty() || !item.dates.empty()) {
                    masters.push_back(std::move(item));
                    continue;
                }
            }
            item.order = static_cast<int>(m_items.size());
            m_items.push_back(std::move(item));
        }
        for (Item& master : masters) {
            const auto overrides = overridden.find(master.uid);
            if (overrides != overridden.end())
                master.left.insert(overrides->second.begin(), overrides->second.end());
            master.order = static_cast<int>(m_items.size());
            m_items.push_back(std::move(master));
        }
    }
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
    std::sort(m_byFirstDay.begin(), m_byFirstDay.end(), [this](int a, int b) {
        return m_items[static_cast<std::size_t>(a)].firstDay < m_items[static_cast<std::size_t>(b)].firstDay;
    });
}

void CalendarFolderSource::Expand(const Item& item, std::int64_t first, std::int64_t last,
                                  std::vector<Occurrence>& out) const
{
    const std::int64_t spanDays = item.allDay ? item.lengthDays : item.lengthSeconds / 86400 + 2;
    if (last < item.firstDay)
        return;
    for (std::int64_t window = (first - spanDays) - ((first - spanDays) % kWindowDays + kWindowDays) % kWindowDays;
         window <= last; window += kWindowDays) {
        auto kept = item.windows.find(window);
        if (kept == item.windows.end()) {
            if (item.windows.size() >= kKeptWindows) {
                auto farthest = std::max_element(item.windows.begin(), item.windows.end(), [window](auto& a, auto& b) {
                    return std::llabs(a.first - window) < std::llabs(b.first - window);
                });
                item.windows.erase(farthest);
            }
            std::vector<Occurrence> found;
            const std::time_t from = LocalTime(window, 0, 0, 0);
            const std::time_t to = LocalTime(window + kWindowDays, 0, 0, 0);
            std::set<std::string> seen;
            auto add = [&](std::time_t at) {
                Occurrence o;
                o.item = &item;
                o.recurrenceId = RecurrenceIdAt(at, item.dtstart);
                if (item.left.count(o.recurrenceId) || !seen.insert(o.recurrenceId).second)
                    return;
                o.start = at;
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
                    auto starts = item.counted.find(r);
                    if (starts == item.counted.end())
                        starts = item.counted.emplace(r, Walk(rule, item.dtstart, 0, LLONG_MAX)).first;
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
        for (const Occurrence& o : kept->second) {
            if (o.lastDay >= first && o.firstDay <= last)
                out.push_back(o);
        }
    }
}

void CalendarFolderSource::Collect(std::int64_t first, std::int64_t last, std::vector<Occurrence>& out) const
{
    auto single = [&](int at) {
        const Item& item = m_items[static_cast<std::size_t>(at)];
        if (item.lastDay >= first && item.firstDay <= last)
            out.push_back({&item, item.recurrenceId, item.start, item.end, item.firstDay, item.lastDay});
    };
    auto begin = std::lower_bound(m_byFirstDay.begin(), m_byFirstDay.end(), first - m_longestShort,
                                  [this](int at, std::int64_t day) { return m_items[static_cast<std::size_t>(at)].firstDay < day; });
    for (auto at = begin; at != m_byFirstDay.end() && m_items[static_cast<std::size_t>(*at)].firstDay <= last; ++at)
        single(*at);
    for (int at : m_longOnes)
        single(at);
    for (int at : m_recurring)
        Expand(m_items[static_cast<std::size_t>(at)], first, last, out);
}

Event CalendarFolderSource::EventOf(const Occurrence& o, std::int64_t day) const
{
    const Item& item = *o.item;
    Event event;
    const CivilDay civil = CivilFromDays(day);
    event.date = {static_cast<int>(civil.year), civil.month, civil.day};
    event.kind = KindSchedule;
    event.index = item.order;
    event.name = EngineText(item.title);
    event.note = EngineText(item.note);
    event.key = {m_settings.path, item.uid, o.recurrenceId};
    if (!item.allDay) {
        const bool first = day == o.firstDay;
        const bool last = day == o.lastDay;
        if (first || last)
            event.time = TimeSpan{first ? LocalMinute(o.start) : 0,
                                  last ? (o.end == o.start ? LocalMinute(o.start) : LocalMinute(o.end - 1) + 1) : 24 * 60};
    }
    event.calendar = EngineText(m_name);
    event.editable = false;
    return event;
}

void CalendarFolderSource::Occurrences(const DateTriple& from, const DateTriple& to, std::vector<Event>& out) const
{
    const std::int64_t first = DayNumber(from);
    const std::int64_t last = DayNumber(to);
    std::vector<Occurrence> found;
    Collect(first, last, found);
    // Each day: the whole days first, then by start, then in the folder's order.
    std::sort(found.begin(), found.end(), [](const Occurrence& a, const Occurrence& b) {
        return std::tuple(!a.item->allDay, a.start, a.item->order) < std::tuple(!b.item->allDay, b.start, b.item->order);
    });
    for (std::int64_t day = first; day <= last; ++day) {
        for (const Occurrence& o : found) {
            if (o.firstDay <= day && day <= o.lastDay)
                out.push_back(EventOf(o, day));
        }
    }
}

const CalendarFolderSource::Item* CalendarFolderSource::ItemOf(const EventKey& key, Occurrence* occurrence) const
{
    if (key.source != m_settings.path)
        return nullptr;
    const Item* master = nullptr;
    for (const Item& item : m_items) {
        if (item.uid != key.uid)
            continue;
        if (item.recurrenceId == key.recurrenceId && item.rules.empty() && item.dates.empty()) {
            if (occurrence)
                *occurrence = {&item, item.recurrenceId, item.start, item.end, item.firstDay, item.lastDay};
            return &item;
        }
        if (!item.rules.empty() || !item.dates.empty())
            master = &item;
    }
    if (!master || key.recurrenceId.empty())
        return nullptr;
    // The occurrence the id names: its day is near the day the id gives.
    const std::string& id = key.recurrenceId;
    if (id.size() < 8)
        return nullptr;
    const std::int64_t day = DayNumber(std::atoi(id.substr(0, 4).c_str()), std::atoi(id.substr(4, 2).c_str()),
                                       std::atoi(id.substr(6, 2).c_str()));
    std::vector<Occurrence> found;
    Expand(*master, day - 1, day + 1, found);
    for (const Occurrence& o : found) {
        if (o.recurrenceId == id) {
            if (occurrence)
                *occurrence = o;
            return master;
        }
    }
    return nullptr;
}

std::optional<Event> CalendarFolderSource::Find(const EventKey& key) const
{
    Occurrence occurrence;
    if (!ItemOf(key, &occurrence))
        return std::nullopt;
    return EventOf(occurrence, occurrence.firstDay);
}

const icalcomponent* CalendarFolderSource::Component(const EventKey& key) const
{
    const Item* item = ItemOf(key, nullptr);
    return item ? item->event : nullptr;
}

std::time_t CalendarFolderSource::StartOf(const EventKey& key) const
{
    Occurrence occurrence;
    return ItemOf(key, &occurrence) ? occurrence.start : -1;
}

std::vector<std::string> CalendarFolderSource::TakeNotices()
{
    return std::exchange(m_notices, {});
}

const char* CalendarFolderSource::CannotCreate(const DateTriple&) const
{
    return "このカレンダーには書き込めません。";
}

const char* CalendarFolderSource::Check(const DateTriple& date, const AppointmentDraft&) const
{
    return CannotCreate(date);
}

std::string CalendarFolderSource::CannotHold(std::string_view, std::string_view) const
{
    return {};
}

std::optional<EventKey> CalendarFolderSource::Create(const DateTriple&, const AppointmentDraft&)
{
    return std::nullopt;
}

bool CalendarFolderSource::Edit(const EventKey&, const AppointmentDraft&)
{
    return false;
}

bool CalendarFolderSource::Delete(const EventKey&)
{
    return false;
}

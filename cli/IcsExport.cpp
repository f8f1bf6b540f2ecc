#include "cli/IcsExport.h"

#include "calendar/MoonPhaseNames.h"
#include "cli/TextCache.h"
#include "definitions/DayQuery.h"
#include "io/TerminalText.h"
#include "viewmodel/EventKinds.h"
#include "viewmodel/ViewNames.h"

#include <libical/ical.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kProductId = "-//Tavrine//tavrine-cal " TAVRINE_VERSION "//JA";
constexpr std::string_view kUidEnd = "@tavrine";
constexpr std::string_view kPredicted = "予定";

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A TEXT value from the program's text: its lines kept (libical writes a line break as "\n")
// and its tabs (a TEXT value may hold them), the line feeds at its end dropped, and every other
// control character "?" as in the terminal output, so none reaches the file.
std::string TextValue(std::string_view shown)
{
    std::string utf8(shown);
    while (!utf8.empty() && utf8.back() == '\n')
        utf8.pop_back();
    std::string text;
    for (std::size_t start = 0;;) {
        const std::size_t end = utf8.find_first_of("\n\t", start);
        text += ReplaceControls(std::string_view(utf8).substr(start, end - start));
        if (end == std::string::npos)
            return text;
        text += utf8[end];
        start = end + 1;
    }
}

// libical 3.0 folds a content line together with its CRLF, so when the line's last piece is
// about 75 octets long the fold lands in or before the line end: "CR CR LF SP LF" (a bare CR and
// a bare LF, which parsers reject) or "CR LF SP CR LF" (an empty continuation line). Either
// unfolds to a plain CRLF, and that is what it becomes here; libical 4.0.3 folds the line
// without its end (libical/libical#1338). Neither sequence can mean anything else: a TEXT
// value here holds no CR (TextValue), and libical writes a line break inside one as "\n".
void RepairFoldedLineEnds(std::string& text)
{
    for (const std::string_view broken : {std::string_view("\r\r\n \n"), std::string_view("\r\n \r\n")}) {
        for (std::size_t at = text.find(broken); at != std::string::npos; at = text.find(broken, at))
            text.replace(at, broken.size(), "\r\n");
    }
}

icaltimetype DateValue(const DateTriple& d)
{
    icaltimetype t = icaltime_null_date();
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    return t;
}

// FNV-1a, 64 bits: the same value on every machine and in every run. Fed piece by piece, it
// gives the hash of the pieces put together.
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325u;
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = kFnvStart)
{
    for (const char ch : bytes) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// The number's last `width` decimal digits, zero-padded, at `out`.
void Digits(char* out, int number, int width)
{
    for (int i = width - 1; i >= 0; --i, number /= 10)
        out[i] = static_cast<char>('0' + number % 10);
}

// One event as the export makes it; texts in UTF-8.
struct IcsEvent {
    IcsEvent(std::string_view kind, std::string_view categories, std::string summary, std::string description = {},
             int noticeWeeks = 0, bool uidHasBody = false)
        : kind(kind),
          categories(categories),
          summary(std::move(summary)),
          description(std::move(description)),
          noticeWeeks(noticeWeeks),
          uidHasBody(uidHasBody)
    {
    }
    std::string_view kind;        // the UID's kind word: holiday, substitute, between, almanac, ...
    std::string_view categories;  // the CATEGORIES value (a comma separates two)
    std::string summary;
    std::string description;  // empty: none
    int noticeWeeks;          // a display alarm 7w-1 days before, when above 0
    bool uidHasBody;          // appointments: the body is part of what the UID is made from
};

// A property's or component's text as libical writes it, folded and escaped, with its line ends
// mended.
std::string Serialised(char* text)
{
    std::string copy = text ? text : "";
    std::free(text);
    RepairFoldedLineEnds(copy);
    return copy;
}

// An event's text as libical writes a VEVENT of these properties in this order: UID, DTSTAMP,
// DTSTART, DTEND, SUMMARY, DESCRIPTION when it has one, CATEGORIES, TRANSP, then the alarm. A
// component's text is its BEGIN line, its properties' lines, its components' texts and its END
// line; each property's line is libical's, kept while its value stays: DTSTAMP and TRANSP for
// the run, DTSTART and DTEND for the day, CATEGORIES for each value.
class EventText {
public:
    explicit EventText(const icaltimetype& stamp) : m_event(icalcomponent_new(ICAL_VEVENT_COMPONENT))
    {
        const std::string empty = Serialised(icalcomponent_as_ical_string_r(m_event.get()));
        const std::size_t end = empty.find("END:");
        m_beginLine = empty.substr(0, end);
        m_endLine = empty.substr(end);
        const icaltimetype day = icaltime_null_date();
        m_uid = Added(icalproperty_new_uid(""));
        m_stampLine = Line(Added(icalproperty_new_dtstamp(stamp)));
        m_start = Added(icalproperty_new_dtstart(day));
        m_end = Added(icalproperty_new_dtend(day));
        m_summary = Added(icalproperty_new_summary(""));
        m_description = Added(icalproperty_new_description(""));
        m_categories = Added(icalproperty_new_categories(""));
        m_transpLine = Line(Added(icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT)));
        SplitDateLines();
        SplitUidLine();
    }

    void SetDay(const DateTriple& d)
    {
        const DateTriple next = AddDays(d, 1);
        icalproperty_set_dtstart(m_start, DateValue(d));
        icalproperty_set_dtend(m_end, DateValue(next));
        if (!m_datesSplit) {
            m_dayLines = Line(m_start);
            m_dayLines += Line(m_end);
            return;
        }
        // The day's DTSTART value is the DTEND value of the day before, when that came last.
        if (DayNumber(d) != DayNumber(m_endDay) || m_endValue.empty())
            m_startValue = ValueText(m_start);
        else
            m_startValue.swap(m_endValue);
        m_endValue = ValueText(m_end);
        m_endDay = next;
        m_dayLines.assign(m_startPrefix).append(m_startValue).append("\r\n");
        m_dayLines.append(m_endPrefix).append(m_endValue).append("\r\n");
    }

    // The event's text; `alarm` is the alarm's text or empty.
    const std::string& Text(const char* uid, const IcsEvent& e, const std::string& alarm)
    {
        std::string& text = m_text;
        text.assign(m_beginLine);
        if (m_uidSplit) {
            text.append(m_uidPrefix).append(uid).append("\r\n");
        } else {
            icalproperty_set_uid(m_uid, uid);
            text += Line(m_uid);
        }
        text += m_stampLine;
        text += m_dayLines;
        text += m_summaryLines.Get(e.summary, [&](std::string_view) {
            icalproperty_set_summary(m_summary, e.summary.c_str());
            return Line(m_summary);
        });
        if (!e.description.empty()) {
            text += m_descriptionLines.Get(e.description, [&](std::string_view) {
                icalproperty_set_description(m_description, e.description.c_str());
                return Line(m_description);
            });
        }
        text += CategoriesLine(e.categories);
        text += m_transpLine;
        text += alarm;
        text += m_endLine;
        return text;
    }

private:
    icalproperty* Added(icalproperty* p)
    {
        icalcomponent_add_property(m_event.get(), p);
        return p;
    }

    static std::string Line(icalproperty* p) { return Serialised(icalproperty_as_ical_string_r(p)); }
    static std::string ValueText(icalproperty* p)
    {
        return Serialised(icalvalue_as_ical_string_r(icalproperty_get_value(p)));
    }

    // A date's line is its name and parameters, its value and the line end: a value of eight
    // digits, nothing to escape, and a line far below the fold. The date lines are then made
    // from libical's text of the two values, between the rest of libical's own lines; unless
    // libical's line of a sample day is not made that way.
    void SplitDateLines()
    {
        const DateTriple sample{2000, 1, 1};
        icalproperty_set_dtstart(m_start, DateValue(sample));
        icalproperty_set_dtend(m_end, DateValue(sample));
        const auto prefix = [](icalproperty* p) -> std::optional<std::string> {
            const std::string line = Line(p), value = ValueText(p);
            const std::string end = value + "\r\n";
            if (value.empty() || !line.ends_with(end) || line.size() - end.size() > 60)
                return std::nullopt;
            return line.substr(0, line.size() - end.size());
        };
        const auto start = prefix(m_start), end = prefix(m_end);
        m_datesSplit = start && end;
        if (m_datesSplit) {
            m_startPrefix = *start;
            m_endPrefix = *end;
        }
    }

    // A UID's line is its name, the UID and the line end: 33 characters of digits, small letters,
    // "-" and "@", nothing to escape or fold. It is made so from the UID when libical's line of
    // a sample is.
    void SplitUidLine()
    {
        constexpr const char* kSample = "20000101-0123456789abcdef@tavrine";
        icalproperty_set_uid(m_uid, kSample);
        const std::string line = Line(m_uid), end = std::string(kSample) + "\r\n";
        m_uidSplit = line.ends_with(end) && line.size() - end.size() <= 8;
        if (m_uidSplit)
            m_uidPrefix = line.substr(0, line.size() - end.size());
    }

    const std::string& CategoriesLine(std::string_view categories)
    {
        for (const auto& [value, line] : m_categoriesLines) {
            if (value == categories)
                return line;
        }
        icalproperty_set_categories(m_categories, std::string(categories).c_str());
        return m_categoriesLines.emplace_back(std::string(categories), Line(m_categories)).second;
    }

    Component m_event;  // owns the properties
    icalproperty* m_uid = nullptr;
    icalproperty* m_start = nullptr;
    icalproperty* m_end = nullptr;
    icalproperty* m_summary = nullptr;
    icalproperty* m_description = nullptr;
    icalproperty* m_categories = nullptr;
    std::string m_beginLine, m_endLine, m_stampLine, m_transpLine, m_dayLines;
    bool m_datesSplit = false;
    bool m_uidSplit = false;
    std::string m_uidPrefix;                 // "UID:"
    std::string m_startPrefix, m_endPrefix;  // "DTSTART;VALUE=DATE:", "DTEND;VALUE=DATE:"
    std::string m_startValue, m_endValue;
    DateTriple m_endDay{};                         // the day m_endValue holds
    TextCache m_summaryLines, m_descriptionLines;  // by value: names and labels repeat
    std::vector<std::pair<std::string, std::string>> m_categoriesLines;
    std::string m_text;
};

// A display alarm, made once; an event with notice weeks holds it while it is written.
class AlarmComponent {
public:
    AlarmComponent() : m_alarm(icalcomponent_new(ICAL_VALARM_COMPONENT))
    {
        icalcomponent_add_property(m_alarm.get(), icalproperty_new_action(ICAL_ACTION_DISPLAY));
        m_trigger = icalproperty_new_trigger(icaltriggertype_from_int(0));
        icalcomponent_add_property(m_alarm.get(), m_trigger);
        m_description = icalproperty_new_description("");
        icalcomponent_add_property(m_alarm.get(), m_description);
    }

    // The alarm's text as libical writes it.
    std::string Text(int noticeWeeks, const std::string& summary)
    {
        // The window lists it from 7w-1 days before on (its four-week list shows a day
        // while the distance is below 7w).
        icaltriggertype trigger = icaltriggertype_from_int(0);
        trigger.duration = icaldurationtype_from_int(-(kDaysPerWeek * noticeWeeks - 1) * 24 * 60 * 60);
        icalproperty_set_trigger(m_trigger, trigger);
        icalproperty_set_description(m_description, summary.c_str());
        return Serialised(icalcomponent_as_ical_string_r(m_alarm.get()));
    }

private:
    Component m_alarm;
    icalproperty* m_trigger = nullptr;
    icalproperty* m_description = nullptr;
};

class IcsWriter {
public:
    IcsWriter(IcsSink& sink, std::time_t stamp)
        : m_sink(sink),
          m_stamp(icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone())),
          m_event(m_stamp)
    {
    }

    // The calendar's lines before its first event: BEGIN, VERSION, PRODID, CALSCALE and the name
    // when there is one, serialised by libical from an empty calendar whose END line is kept for
    // End.
    bool Begin(const char* calendarName)
    {
        const Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
        icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
        if (calendarName) {
            icalproperty* name = icalproperty_new_x(calendarName);
            icalproperty_set_x_name(name, "X-WR-CALNAME");
            icalcomponent_add_property(calendar.get(), name);
        }
        std::string text = Serialised(icalcomponent_as_ical_string_r(calendar.get()));
        if (text.ends_with(kIcsCalendarEnd))
            text.resize(text.size() - kIcsCalendarEnd.size());
        return m_sink.Begin(text);
    }

    bool End() { return m_sink.End(kIcsCalendarEnd); }

    // One all-day, transparent event on the day d.
    bool Add(const DateTriple& d, const IcsEvent& e)
    {
        if (DayNumber(d) != DayNumber(m_day)) {
            m_day = d;
            m_seen.clear();
            m_event.SetDay(d);
        }
        const std::string& alarm = e.noticeWeeks > 0 ? m_alarm.Text(e.noticeWeeks, e.summary) : m_noAlarm;
        const char* uid = Uid(d, e);
        return m_sink.Event(uid, m_event.Text(uid, e, alarm));
    }

private:
    // "YYYYMMDD-" and 16 hex digits of the FNV-1a hash of the date, the kind, the summary (for an
    // appointment also its body) and the running number of identical events of the day, then
    // "@tavrine". The date in the clear keeps the days apart; the running number keeps identical
    // events of one day apart.
    const char* Uid(const DateTriple& d, const IcsEvent& e)
    {
        std::string& key = m_key;
        key.assign(e.kind);
        key += '\0';
        key += e.summary;
        key += '\0';
        if (e.uidHasBody)
            key += e.description;
        int number = 0;
        const auto seen = std::find_if(m_seen.begin(), m_seen.end(), [&](const Seen& s) { return s.key == key; });
        if (seen != m_seen.end())
            number = ++seen->count;
        else
            m_seen.push_back({key, 0});
        // The date as "%04d-%02d-%02d" for the hash and "%04d%02d%02d" for the UID (years of
        // four digits), the hash as 16 hex digits.
        char date[11] = {};
        Digits(date, d.year, 4);
        date[4] = '-';
        Digits(date + 5, d.month, 2);
        date[7] = '-';
        Digits(date + 8, d.day, 2);
        char digits[16];
        const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, number).ptr;
        std::uint64_t hash = Fnv1a(std::string_view(date, 10));
        hash = Fnv1a(std::string_view("\0", 1), hash);
        hash = Fnv1a(key, hash);
        hash = Fnv1a(std::string_view("\0", 1), hash);
        hash = Fnv1a(std::string_view(digits, static_cast<std::size_t>(digitsEnd - digits)), hash);
        char* uid = m_uid;
        uid = std::copy_n(date, 4, uid);
        uid = std::copy_n(date + 5, 2, uid);
        uid = std::copy_n(date + 8, 2, uid);
        *uid++ = '-';
        for (int shift = 60; shift >= 0; shift -= 4)
            *uid++ = "0123456789abcdef"[hash >> shift & 0xF];
        *std::copy(kUidEnd.begin(), kUidEnd.end(), uid) = '\0';
        return m_uid;
    }

    // An event of the day so far, by what its UID is made from, and how many times more.
    struct Seen {
        std::string key;
        int count;
    };

    IcsSink& m_sink;
    icaltimetype m_stamp;
    EventText m_event;
    AlarmComponent m_alarm;
    const std::string m_noAlarm;
    DateTriple m_day;
    std::vector<Seen> m_seen;  // the day's events so far, a handful
    std::string m_key;
    char m_uid[64]{};
};

// "旧11月7日", "旧閏5月1日", "大安" or both with a blank between; empty when the day has neither.
std::string OldDateSummary(const DayFacts& facts, bool old, bool rokuyo)
{
    std::string summary;
    if (old && facts.oldDate.MonthNumber() >= 1) {
        summary = facts.oldDate.Leap() ? "旧閏" : "旧";
        summary += std::to_string(facts.oldDate.MonthNumber()) + "月" + std::to_string(facts.oldDate.day) + "日";
    }
    if (rokuyo && facts.rokuyo >= 0) {
        if (!summary.empty())
            summary += ' ';
        summary += RokuyoName(facts.rokuyo);
    }
    return summary;
}

// The item of --include that holds an event, by its kind, from the kinds' table.
constexpr std::array<unsigned, KindCount> kItemOfKind = [] {
    std::array<unsigned, KindCount> items{};
    for (const EventKindFacts& facts : kEventKinds) {
        for (const IcsItemName& item : kIcsItemNames) {
            if (item.name == facts.include)
                items[facts.kind] = item.item;
        }
    }
    return items;
}();
static_assert(std::find(kItemOfKind.begin(), kItemOfKind.end(), 0u) == kItemOfKind.end(),
              "every kind's item is an item of --include");

// A predicted holiday's DESCRIPTION: "予定", then its note on a line of its own.
std::string PredictedNote(const std::string& note)
{
    return note.empty() ? std::string(kPredicted) : std::string(kPredicted) + "\n" + note;
}

// The day's events, in the order of the items; false when a write failed. Texts are the
// values of the tables' texts, made once for the run. `predicted`: the day's holidays are
// not announced yet.
bool AddDay(IcsWriter& writer, TextCache& texts, const DayFacts& facts, unsigned items, bool predicted)
{
    const DateTriple& d = facts.date;
    const auto value = [&](std::string_view text) -> const std::string& { return texts.Get(text, TextValue); };
    for (const Event& e : facts.events) {
        // A calendar folder's events go as they are (IcsExportOptions::calendarEvents).
        if (!(items & kItemOfKind[e.kind]) || !e.calendar.empty())
            continue;
        const EventKindFacts& kind = FactsOf(e);
        const std::string& note = value(e.note);
        const bool marked = predicted && kItemOfKind[e.kind] == kIcsHoliday;
        if (!writer.Add(d, {kind.dumpKind, kind.category, value(e.name), marked ? PredictedNote(note) : note,
                            e.noticeWeeks, e.kind == KindSchedule}))
            return false;
    }
    const bool old = items & kIcsOld, rokuyo = items & kIcsRokuyo;
    if (old || rokuyo) {
        std::string summary = OldDateSummary(facts, old, rokuyo);
        const char* kind = old && rokuyo ? "old-rokuyo" : old ? "old" : "rokuyo";
        const char* categories = old && rokuyo ? "旧暦,六曜" : old ? "旧暦" : "六曜";
        if (!summary.empty() && !writer.Add(d, {kind, categories, std::move(summary)}))
            return false;
    }
    if ((items & kIcsMoon) && !MoonPhaseName(facts.moonPhase).empty()) {
        if (!writer.Add(d, {"moon", "月相", kMoonPhaseNames[facts.moonPhase / 90].data()}))
            return false;
    }
    return true;
}

}  // namespace

void ExportIcs(const DayQuery& query, const DateTriple& from, const DateTriple& to, const IcsExportOptions& options,
               IcsSink& sink)
{
    IcsWriter writer(sink, options.stamp);
    if (!writer.Begin(options.calendarName))
        return;
    TextCache texts;
    EventKinds kinds = 0;
    for (int kind = 0; kind < static_cast<int>(std::size(kItemOfKind)); ++kind) {
        if (options.items & kItemOfKind[kind])
            kinds |= KindBit(static_cast<EventKind>(kind));
    }
    DayFacts facts;
    for (DateTriple d = from; DayNumber(d) <= DayNumber(to); d = AddDays(d, 1)) {
        const bool predicted = options.announcedThrough > 0 && d.year > options.announcedThrough;
        query.Facts(d, d, kinds, facts);
        if (!AddDay(writer, texts, facts, options.items, predicted))
            return;  // the output is gone: the caller says so
    }
    for (const auto& [uid, lines] : options.calendarEvents) {
        if (!sink.Event(uid, lines))
            return;
    }
    writer.End();
}

void WriteIcs(const DayQuery& query, const DateTriple& from, const DateTriple& to, unsigned items, std::time_t stamp,
              std::FILE* out, std::vector<std::pair<std::string, std::string>> calendarEvents)
{
    // Every text as it is made, straight to the file.
    class FileSink final : public IcsSink {
    public:
        explicit FileSink(std::FILE* out) : m_out(out) {}
        bool Begin(std::string_view lines) override { return Put(lines); }
        bool Event(std::string_view, std::string_view lines) override { return Put(lines); }
        bool End(std::string_view lines) override { return Put(lines); }

    private:
        bool Put(std::string_view text) { return std::fwrite(text.data(), 1, text.size(), m_out) == text.size(); }
        std::FILE* m_out;
    } sink(out);
    ExportIcs(query, from, to, {.items = items, .stamp = stamp, .calendarEvents = std::move(calendarEvents)}, sink);
}

bool IsIcsUid(std::string_view text)
{
    const auto digits = [](std::string_view s, std::string_view allowed) {
        return s.find_first_not_of(allowed) == std::string_view::npos;
    };
    return text.size() == 9 + 16 + kUidEnd.size() && digits(text.substr(0, 8), "0123456789") && text[8] == '-' &&
           digits(text.substr(9, 16), "0123456789abcdef") && text.substr(25) == kUidEnd;
}

#include "cli/IcsExport.h"

#include "calendar/MoonPhaseNames.h"
#include "cli/EventCategory.h"
#include "definitions/DayQuery.h"
#include "io/Cp932.h"
#include "io/TerminalText.h"
#include "viewmodel/ViewNames.h"

#include <libical/ical.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

constexpr const char* kProductId = "-//Tavrine//tavrine-cal " TAVRINE_VERSION "//JA";
constexpr const char* kCalendarName = "Tavrine";
constexpr std::string_view kCalendarEnd = "END:VCALENDAR\r\n";

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A TEXT value from the engine's CP932 text: UTF-8, its lines kept (libical writes a line
// break as "\n") and its tabs (a TEXT value may hold them), the line feeds at its end dropped,
// and every other control character "?" as in the terminal output, so none reaches the file.
std::string TextValue(std::string_view cp932Text)
{
    std::string utf8 = cp932::ToUtf8(cp932Text);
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

// FNV-1a, 64 bits: the same value on every machine and in every run.
std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char ch : bytes) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// One event as the export makes it; texts in UTF-8.
struct IcsEvent {
    IcsEvent(const char* kind, const char* categories, std::string summary, std::string description = {},
             int noticeWeeks = 0, bool uidHasBody = false)
        : kind(kind),
          categories(categories),
          summary(std::move(summary)),
          description(std::move(description)),
          noticeWeeks(noticeWeeks),
          uidHasBody(uidHasBody)
    {
    }
    const char* kind;        // the UID's kind word: holiday, substitute, between, almanac, ...
    const char* categories;  // the CATEGORIES value (a comma separates two)
    std::string summary;
    std::string description;  // empty: none
    int noticeWeeks;          // a display alarm 7w-1 days before, when above 0
    bool uidHasBody;          // appointments: the body is part of what the UID is made from
};

class IcsWriter {
public:
    IcsWriter(std::FILE* out, std::time_t stamp)
        : m_out(out), m_stamp(icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone()))
    {
    }

    // The calendar's lines before its first event: BEGIN, VERSION, PRODID, CALSCALE and the name,
    // serialised by libical from an empty calendar whose END line is kept for End.
    bool Begin()
    {
        const Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
        icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
        icalproperty* name = icalproperty_new_x(kCalendarName);
        icalproperty_set_x_name(name, "X-WR-CALNAME");
        icalcomponent_add_property(calendar.get(), name);
        std::string text = Serialised(calendar.get());
        if (text.ends_with(kCalendarEnd))
            text.resize(text.size() - kCalendarEnd.size());
        return Put(text);
    }

    bool End() { return Put(kCalendarEnd); }

    // One all-day, transparent event on the day d.
    bool Add(const DateTriple& d, const IcsEvent& e)
    {
        const Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
        icalcomponent* v = event.get();
        icalcomponent_add_property(v, icalproperty_new_uid(Uid(d, e).c_str()));
        icalcomponent_add_property(v, icalproperty_new_dtstamp(m_stamp));
        icalcomponent_add_property(v, icalproperty_new_dtstart(DateValue(d)));
        icalcomponent_add_property(v, icalproperty_new_dtend(DateValue(AddDays(d, 1))));
        icalcomponent_add_property(v, icalproperty_new_summary(e.summary.c_str()));
        if (!e.description.empty())
            icalcomponent_add_property(v, icalproperty_new_description(e.description.c_str()));
        icalcomponent_add_property(v, icalproperty_new_categories(e.categories));
        icalcomponent_add_property(v, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        if (e.noticeWeeks > 0) {
            // The window lists it from 7w-1 days before on (its four-week list shows a day
            // while the distance is below 7w).
            icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icaltriggertype trigger = icaltriggertype_from_int(0);
            trigger.duration = icaldurationtype_from_int(-(kDaysPerWeek * e.noticeWeeks - 1) * 24 * 60 * 60);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_property(alarm, icalproperty_new_description(e.summary.c_str()));
            icalcomponent_add_component(v, alarm);
        }
        return Put(Serialised(v));
    }

private:
    static std::string Serialised(icalcomponent* c)
    {
        char* text = icalcomponent_as_ical_string_r(c);
        std::string copy = text ? text : "";
        std::free(text);
        RepairFoldedLineEnds(copy);
        return copy;
    }

    bool Put(std::string_view text) { return std::fwrite(text.data(), 1, text.size(), m_out) == text.size(); }

    // "YYYYMMDD-" and 16 hex digits of the FNV-1a hash of the date, the kind, the summary (for an
    // appointment also its body) and the running number of identical events of the day, then
    // "@tavrine". The date in the clear keeps the days apart; the running number keeps identical
    // events of one day apart.
    std::string Uid(const DateTriple& d, const IcsEvent& e)
    {
        if (DayNumber(d) != DayNumber(m_day)) {
            m_day = d;
            m_seen.clear();
        }
        std::string key = e.kind;
        key += '\0';
        key += e.summary;
        key += '\0';
        if (e.uidHasBody)
            key += e.description;
        const int number = m_seen[key]++;
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
        const std::uint64_t hash = Fnv1a(std::string(date) + '\0' + key + '\0' + std::to_string(number));
        char uid[64];
        std::snprintf(uid, sizeof uid, "%04d%02d%02d-%016llx@tavrine", d.year, d.month, d.day,
                      static_cast<unsigned long long>(hash));
        return uid;
    }

    std::FILE* m_out;
    icaltimetype m_stamp;
    DateTriple m_day;
    std::unordered_map<std::string, int> m_seen;  // the day's events so far, by what their UID is made from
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
        summary += cp932::ToUtf8(RokuyoName(facts.rokuyo));
    }
    return summary;
}

// The item of --include that holds an event, by its kind.
constexpr IcsItem kItemOfKind[] = {kIcsAlmanac, kIcsHoliday, kIcsHoliday, kIcsUser, kIcsSchedule};

// The day's events, in the order of the items; false when a write failed.
bool AddDay(IcsWriter& writer, const DayFacts& facts, unsigned items)
{
    const DateTriple& d = facts.date;
    for (const Event& e : facts.events) {
        if (!(items & kItemOfKind[e.kind]))
            continue;
        const EventCategory category = CategoryOf(e);
        if (!writer.Add(d, {category.kind, category.category, TextValue(e.name), TextValue(e.note), e.noticeWeeks,
                            e.kind == KindSchedule}))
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
        if (!writer.Add(d, {"moon", "月相", kMoonPhaseNames[facts.moonPhase / 90].utf8()}))
            return false;
    }
    return true;
}

}  // namespace

void WriteIcs(const DayQuery& query, const DateTriple& from, const DateTriple& to, unsigned items, std::time_t stamp,
              std::FILE* out)
{
    IcsWriter writer(out, stamp);
    if (!writer.Begin())
        return;
    for (DateTriple d = from; DayNumber(d) <= DayNumber(to); d = AddDays(d, 1)) {
        if (!AddDay(writer, query.Facts(d, d), items))
            return;  // the output is gone: the caller says so
    }
    writer.End();
}

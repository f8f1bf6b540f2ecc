/*
 * Brings the VEVENTs of an iCalendar text into the user's calendars and sums up the outcome in
 * Japanese. Both import functions parse the text the same way and fill an `ImportCounts`, which
 * the report function turns into sentences. A folder receives whole calendar objects, one for each
 * UID, so recurrences, alarms and times survive. Any other source receives plain drafts with a
 * title, a body and a day, and what a draft does not carry is listed as left out.
 */
#include "folders/Import.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Parsed = std::unique_ptr<icalcomponent, ComponentFree>;

// Null unless the top component is a VCALENDAR with at least one VEVENT directly in it, so a lone
// VEVENT or a calendar holding only VTODOs counts as unreadable.
Parsed ParseCalendar(const std::string& text)
{
    Parsed calendar(icalparser_parse_string(text.c_str()));
    if (calendar && icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        calendar.reset();
    if (calendar && !icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        calendar.reset();
    return calendar;
}

// Names each kind once, in the order first met, however many events have it.
void LeaveOut(ImportCounts& counts, const char* what)
{
    if (std::find(counts.leftOut.begin(), counts.leftOut.end(), what) == counts.leftOut.end())
        counts.leftOut.emplace_back(what);
}

}  // namespace

// Added and skipped count UIDs, not VEVENTs: a master with two overrides adds 1. A VEVENT without
// a UID is refused singly.
ImportCounts ImportIntoFolder(const std::string& text, CalendarFolderSource& folder)
{
    ImportCounts counts;
    const Parsed calendar = ParseCalendar(text);
    if (!calendar) {
        counts.unreadable = true;
        return counts;
    }
    // The VEVENTs by UID, in the file's order.
    std::vector<std::string> uids;
    // The pointers belong to `calendar` and are valid only while it lives.
    std::map<std::string, std::vector<icalcomponent*>> events;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const char* uid = icalcomponent_get_uid(e);
        if (!uid || !*uid) {
            ++counts.refused;
            continue;
        }
        // Must come before `events[uid]`, which creates the entry and would hide that the UID is
        // new.
        if (events.find(uid) == events.end())
            uids.emplace_back(uid);
        events[uid].push_back(e);
    }
    for (const std::string& uid : uids) {
        // A UID the folder already holds is passed over whole; its overrides are not merged in.
        if (folder.HoldsUid(uid)) {
            ++counts.skipped;
            continue;
        }
        Parsed object(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        for (icalproperty* p = icalcomponent_get_first_property(calendar.get(), ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(calendar.get(), ICAL_ANY_PROPERTY)) {
            const icalproperty_kind kind = icalproperty_isa(p);
            if (kind == ICAL_VERSION_PROPERTY || kind == ICAL_PRODID_PROPERTY || kind == ICAL_CALSCALE_PROPERTY)
                icalcomponent_add_property(object.get(), icalproperty_new_clone(p));
        }
        // Every VTIMEZONE of the file goes with it: a few lines, and none a TZID needs is lost.
        for (icalcomponent* z = icalcomponent_get_first_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT); z;
             z = icalcomponent_get_next_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT))
            icalcomponent_add_component(object.get(), icalcomponent_new_clone(z));
        // Clones, because the originals stay children of `calendar` and each tree frees its own
        // children.
        for (icalcomponent* e : events[uid])
            icalcomponent_add_component(object.get(), icalcomponent_new_clone(e));
        // The `_r` variant hands the buffer to the caller, hence the `free`, which also accepts
        // null.
        char* lines = icalcomponent_as_ical_string_r(object.get());
        const bool written = folder.AddObject(uid, lines ? lines : "");
        std::free(lines);
        ++(written ? counts.added : counts.refused);
    }
    // `AddObject` leaves rereading to its caller; once after the loop is enough, since each UID is
    // tried only once.
    folder.Reload();
    return counts;
}

ImportCounts ImportAsAppointments(const std::string& text, AppointmentSource& source)
{
    ImportCounts counts;
    const Parsed calendar = ParseCalendar(text);
    if (!calendar) {
        counts.unreadable = true;
        return counts;
    }
    for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        // A changed occurrence is neither added nor refused; it shows only among the things left
        // out.
        if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
            LeaveOut(counts, "繰り返しの変更");
            continue;
        }
        const icaltimetype start = icalcomponent_get_dtstart(e);
        if (icaltime_is_null_time(start)) {
            ++counts.refused;
            continue;
        }
        if (!start.is_date)
            LeaveOut(counts, "時刻");
        // The event itself is still added, on the day of its DTSTART alone.
        if (icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY) ||
            icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY))
            LeaveOut(counts, "繰り返し");
        if (icalcomponent_get_first_property(e, ICAL_LOCATION_PROPERTY))
            LeaveOut(counts, "場所");
        if (icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT))
            LeaveOut(counts, "通知 (VALARM)");
        // The day as the local zone sees the start.
        DateTriple date{start.year, start.month, start.day};
        // A floating time or an all-day date keeps the day as written. With a local zone nine
        // hours ahead of UTC, 20240310T200000Z is 05:00 on the 11th, so `tm_year` 124, `tm_mon` 2
        // and `tm_mday` 11 give 2024-3-11.
        if (!start.is_date && (icaltime_is_utc(start) || start.zone)) {
            const std::time_t at =
                icaltime_as_timet_with_zone(start, start.zone ? start.zone : icaltimezone_get_utc_timezone());
            std::tm local{};
            localtime_r(&at, &local);
            date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
        }
        AppointmentDraft draft;
        const char* summary = icalcomponent_get_summary(e);
        const char* description = icalcomponent_get_description(e);
        draft.title = summary ? summary : "";
        draft.body = description ? description : "";
        draft.notice.push_back('1');  // a week's notice
        // `Create` runs only when both checks return null, meaning no objection.
        if (source.CannotCreate(date) || source.Check(date, draft) || !source.Create(date, draft))
            ++counts.refused;
        else
            ++counts.added;
    }
    return counts;
}

// The added count is given even when 0, the others only when above 0. Two added, one skipped and
// 時刻 and 場所 left out read "2件を追加しました。1件は既にあるので飛ばしました。入れられないため省いたもの: 時刻、場所。"
std::string ImportReport(const ImportCounts& counts)
{
    if (counts.unreadable)
        return "iCalendar の予定 (VEVENT) を読めませんでした。";
    std::string text = std::to_string(counts.added) + "件を追加しました。";
    if (counts.skipped > 0)
        text += std::to_string(counts.skipped) + "件は既にあるので飛ばしました。";
    if (counts.refused > 0)
        text += std::to_string(counts.refused) + "件は入れられませんでした。";
    if (!counts.leftOut.empty()) {
        text += "入れられないため省いたもの: ";
        for (std::size_t i = 0; i < counts.leftOut.size(); ++i)
            text += (i ? "、" : "") + counts.leftOut[i];
        text += "。";
    }
    return text;
}

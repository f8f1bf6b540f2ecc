/*
 * Turns the times of a libical event into seconds since the epoch and its alarms into reminders.
 * All conversions go through SecondsOf, so starts, ends and absolute triggers are on one scale.
 * The caller passes an occurrence's own start and end to RemindersOf, which is how relative
 * triggers follow a repeated event while the event itself holds only its first DTSTART.
 */
#include "folders/Alarms.h"

#include <libical/ical.h>

#include <algorithm>
#include <ctime>

namespace {

// A hostile REPEAT asks for no more than this many repetitions.
constexpr int kMostRepeats = 100;

icalcomponent* Mutable(const icalcomponent* component)
{
    return const_cast<icalcomponent*>(component);  // libical's getters take no const
}

std::int64_t SecondsOf(icaltimetype time)
{
    if (icaltime_is_null_time(time))
        return -1;
    if (icaltime_is_utc(time))
        return icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone());
    // A date skips its zone and falls through to local midnight.
    if (time.zone && !icaltime_is_date(time))
        return icaltime_as_timet_with_zone(time, time.zone);
    std::tm local{};
    // tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    if (!icaltime_is_date(time)) {
        local.tm_hour = time.hour;
        local.tm_min = time.minute;
        local.tm_sec = time.second;
    }
    // Lets mktime find out whether summer time holds at that moment.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::string TextOf(const char* text)
{
    return text ? std::string(text) : std::string();
}

}  // namespace

std::int64_t StartOfEvent(const icalcomponent* event)
{
    return SecondsOf(icalcomponent_get_dtstart(Mutable(event)));
}

std::int64_t LengthOfEvent(const icalcomponent* event)
{
    const icaltimetype start = icalcomponent_get_dtstart(Mutable(event));
    const icaltimetype end = icalcomponent_get_dtend(Mutable(event));
    if (icaltime_is_null_time(start) || icaltime_is_null_time(end))
        return 0;
    // Taken between two instants, so a one-day event on the day clocks go forward an hour lasts
    // 82800 seconds, not 86400. An end before the start counts as no length.
    const std::int64_t length = SecondsOf(end) - SecondsOf(start);
    return length > 0 ? length : 0;
}

std::vector<Reminder> RemindersOf(const icalcomponent* event, const EventKey& key, std::int64_t start, std::int64_t end)
{
    std::vector<Reminder> out;
    icalcomponent* vevent = Mutable(event);
    const std::string summary = TextOf(icalcomponent_get_summary(vevent));
    const bool wholeDays = icaltime_is_date(icalcomponent_get_dtstart(vevent));
    // libical keeps the place of this walk inside vevent, so the body must not start another
    // component walk on it.
    for (icalcomponent* alarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(vevent, ICAL_VALARM_COMPONENT)) {
        icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!action || !trigger)
            continue;
        Reminder reminder{.key = key, .start = start, .end = end, .wholeDays = wholeDays, .title = summary};
        switch (icalproperty_get_action(action)) {
        case ICAL_ACTION_DISPLAY:
            reminder.action = ReminderAction::Display;
            break;
        case ICAL_ACTION_AUDIO:
            reminder.action = ReminderAction::Audio;
            break;
        default:
            // Goes on to the next alarm; nothing has been added to the list yet.
            continue;
        }
        const icaltriggertype when = icalproperty_get_trigger(trigger);
        // An absolute trigger ignores start and end, so it gives the same moment for whichever
        // occurrence is asked.
        if (!icaltime_is_null_time(when.time)) {
            reminder.at = SecondsOf(when.time);
        } else {
            icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
            const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
            // A trigger before the event has a negative duration: -PT15M is -900, so a start of
            // 10000 gives 9100.
            reminder.at = (fromEnd ? end : start) + icaldurationtype_as_int(when.duration);
        }
        const char* description = icalcomponent_get_description(alarm);
        reminder.text = description && *description ? std::string(description) : summary;

        int repeats = 0;
        std::int64_t every = 0;
        icalproperty* repeat = icalcomponent_get_first_property(alarm, ICAL_REPEAT_PROPERTY);
        icalproperty* duration = icalcomponent_get_first_property(alarm, ICAL_DURATION_PROPERTY);
        if (repeat && duration) {
            repeats = std::min(std::max(icalproperty_get_repeat(repeat), 0), kMostRepeats);
            every = icaldurationtype_as_int(icalproperty_get_duration(duration));
        }
        // Without a positive interval the repetitions would pile up on one moment or run
        // backwards, so just the first reminder stays.
        if (every <= 0)
            repeats = 0;
        // The first reminder comes on top of the repetitions: REPEAT 2 with PT5M from 1000 gives
        // 1000, 1300 and 1600.
        for (int i = 0; i <= repeats; ++i) {
            out.push_back(reminder);
            reminder.at += every;
        }
    }
    return out;
}

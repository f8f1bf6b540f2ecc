// The reminders of events read from small calendar files, in the zones they name and in the
// local zone for floating times and dates.
#include "folders/Alarms.h"
#include "support/LocalZone.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::int64_t Utc(int year, int month, int day, int hour, int minute)
{
    return UtcSeconds(year, month, day, hour, minute);
}

// Owns the parsed tree. The pointers Event gives out lead into it, so a CalendarFile has to
// outlive the events taken from it.
struct CalendarFile {
    explicit CalendarFile(const std::string& name)
    {
        std::ifstream in(std::string(TAVRINE_ALARMS_DIR) + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        calendar.reset(icalparser_parse_string(text.str().c_str()));
    }

    const icalcomponent* Event(const std::string& uid) const
    {
        // libical keeps the place of this walk inside the calendar component itself, so a second
        // walk over the same component within the loop would upset it.
        for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            if (uid == icalcomponent_get_uid(event))
                return event;
        }
        // ADD_FAILURE records the failure and runs on, so the null still reaches the caller; the
        // tests stop on it with ASSERT_TRUE before they use the event.
        ADD_FAILURE() << "no event " << uid;
        return nullptr;
    }

    // With a function pointer as its deleter, a unique_ptr cannot be built without being told
    // which function, hence the initializer. Freeing the root frees the events below it.
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> calendar{nullptr, &icalcomponent_free};
};

// The reminders of an event's first occurrence.
std::vector<Reminder> FirstReminders(const icalcomponent* event, const EventKey& key)
{
    const std::int64_t start = StartOfEvent(event);
    // The end is passed as well as the start because triggers may count from either.
    return RemindersOf(event, key, start, start + LengthOfEvent(event));
}

}  // namespace

TEST(Alarms, TriggersFromTheStartTheEndOrAbsoluteInTheEventsZone)
{
    const CalendarFile file("zoned.ics");
    const icalcomponent* event = file.Event("call@tavrine");
    ASSERT_TRUE(event);
    // 10:00 in New York in December is 15:00 UTC, whatever the local zone.
    const LocalZone tokyo("Asia/Tokyo");
    // Read in the local zone, 10:00 would come out as 01:00 UTC, so Tokyo makes a mix-up of zones
    // visible.
    EXPECT_EQ(StartOfEvent(event), Utc(2026, 12, 18, 15, 0));
    EXPECT_EQ(LengthOfEvent(event), 3600);

    const EventKey key{"/cal/work", "call@tavrine", ""};
    const std::vector<Reminder> reminders = FirstReminders(event, key);
    struct Expected {
        std::int64_t at;
        ReminderAction action;
        const char* text;
    };
    // In the order the reminders are returned, which is not by time: 14:50, 15:55, 14:00. The end
    // is 16:00, so five minutes before it is 15:55.
    const Expected expected[] = {
        {Utc(2026, 12, 18, 14, 50), ReminderAction::Display, "電話会議"},   // -PT10M
        {Utc(2026, 12, 18, 15, 55), ReminderAction::Audio, "電話会議"},     // 5 minutes before the end
        {Utc(2026, 12, 18, 14, 0), ReminderAction::Display, "資料を印刷"},  // absolute; the e-mail left out
    };
    // Has to stop the test when the sizes differ, as the loop below indexes expected by the number
    // of reminders.
    ASSERT_EQ(reminders.size(), std::size(expected));
    for (std::size_t i = 0; i < reminders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reminders[i].at, expected[i].at);
        EXPECT_EQ(reminders[i].action, expected[i].action);
        EXPECT_EQ(reminders[i].text, expected[i].text);
        // The title is the event's even where the text is the alarm's own, as in the third
        // reminder.
        EXPECT_EQ(reminders[i].title, "電話会議");
        EXPECT_EQ(reminders[i].key, key);
        // Start and end are those of the occurrence, whichever of them the trigger counts from,
        // and also for an absolute trigger.
        EXPECT_EQ(reminders[i].start, Utc(2026, 12, 18, 15, 0));
        EXPECT_EQ(reminders[i].end, Utc(2026, 12, 18, 16, 0));
    }
}

TEST(Alarms, AnOccurrenceOfItsOwnMovesItsRelativeTriggersOnly)
{
    const CalendarFile file("zoned.ics");
    const icalcomponent* event = file.Event("call@tavrine");
    ASSERT_TRUE(event);
    const std::int64_t week = 7 * 86400;
    const std::int64_t start = Utc(2026, 12, 18, 15, 0) + week;
    // RemindersOf takes the occurrence's times from its caller, so the same event with a start a
    // week later stands for the occurrence of 25 December at 15:00 UTC.
    const std::vector<Reminder> reminders =
        RemindersOf(event, {"/cal/work", "call@tavrine", "20261225T150000Z"}, start, start + 3600);
    ASSERT_EQ(reminders.size(), 3u);
    // Ten minutes before the start that was passed in: 14:50 on the 25th, not on the 18th of the
    // event's own DTSTART.
    EXPECT_EQ(reminders[0].at, Utc(2026, 12, 18, 14, 50) + week);
    EXPECT_EQ(reminders[1].at, Utc(2026, 12, 18, 15, 55) + week);
    // The absolute trigger keeps its date, now a week and an hour before the occurrence.
    EXPECT_EQ(reminders[2].at, Utc(2026, 12, 18, 14, 0));
    EXPECT_EQ(reminders[0].key.recurrenceId, "20261225T150000Z");
}

TEST(Alarms, FloatingTimesAndDatesAreLocal)
{
    const CalendarFile file("floating.ics");
    const CalendarFile dates("dates.ics");
    struct Case {
        const char* zone;
        std::int64_t dentist;  // 2026-12-18 10:00 local
        std::int64_t trip;     // 2026-12-19 00:00 local
    };
    // In December Tokyo is nine hours ahead of UTC and Los Angeles eight behind: 10:00 is 01:00 or
    // 18:00 UTC. Midnight of the 19th is 15:00 on the 18th, or 08:00 on the 19th.
    const Case cases[] = {
        {"Asia/Tokyo", Utc(2026, 12, 18, 1, 0), Utc(2026, 12, 18, 15, 0)},
        {"America/Los_Angeles", Utc(2026, 12, 18, 18, 0), Utc(2026, 12, 19, 8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Both files were parsed before this zone was set, so a floating time has to be resolved
        // when StartOfEvent is called, not when the text is read.
        const LocalZone zone(c.zone);
        const icalcomponent* dentist = file.Event("dentist@tavrine");
        const icalcomponent* trip = dates.Event("trip@tavrine");
        ASSERT_TRUE(dentist && trip);
        EXPECT_EQ(StartOfEvent(dentist), c.dentist);
        EXPECT_EQ(LengthOfEvent(dentist), 30 * 60);
        EXPECT_EQ(StartOfEvent(trip), c.trip);
        EXPECT_EQ(LengthOfEvent(trip), 2 * 86400);
        const std::vector<Reminder> tripReminders = FirstReminders(trip, {"/cal", "trip@tavrine", ""});
        ASSERT_EQ(tripReminders.size(), 1u);
        EXPECT_EQ(tripReminders[0].at, c.trip - 15 * 3600);  // 09:00 of the day before
        EXPECT_TRUE(tripReminders[0].wholeDays);
        // The counterpart with a time of day. at(0) throws on an empty list, which fails the test
        // instead of reading past the end.
        EXPECT_FALSE(FirstReminders(dentist, {"/cal", "dentist@tavrine", ""}).at(0).wholeDays);
    }
}

TEST(Alarms, RepeatsAreBoundedAndAlarmsWithoutActionOrTriggerLeftOut)
{
    const LocalZone zone("Asia/Tokyo");
    const CalendarFile file("floating.ics");
    const icalcomponent* event = file.Event("dentist@tavrine");
    ASSERT_TRUE(event);
    const std::vector<Reminder> reminders = FirstReminders(event, {"/cal", "dentist@tavrine", ""});
    const std::int64_t start = Utc(2026, 12, 18, 1, 0);
    // Three of the first (REPEAT:2 every 10 minutes), 101 of the hostile REPEAT:1000000000; the
    // unknown action and the alarm without a trigger give none.
    ASSERT_EQ(reminders.size(), 3u + 101u);
    for (int i = 0; i < 3; ++i) {
        // The event starts at 10:00 in Tokyo, so these are 9:30, 9:40 and 9:50: the trigger itself
        // and its two repeats, each with the same text.
        EXPECT_EQ(reminders[i].at, start - 30 * 60 + i * 600);
        EXPECT_EQ(reminders[i].text, "保険証");
    }
    EXPECT_EQ(reminders[3].at, start);
    EXPECT_EQ(reminders[3].text, "歯医者");
    // The trigger at the start plus 100 repeats a minute apart: the last of the 101 comes 100
    // minutes after the start.
    EXPECT_EQ(reminders.back().at, start + 100 * 60);
}

TEST(Alarms, AZoneNamedWithoutItsDefinitionComesFromTheSystem)
{
    // Taken as local time, 09:00 would be 00:00 UTC, so falling back to this zone instead of
    // Berlin's would fail below.
    const LocalZone zone("Asia/Tokyo");
    const CalendarFile file("dates.ics");
    const icalcomponent* event = file.Event("berlin@tavrine");
    ASSERT_TRUE(event);
    // 09:00 summer time in Berlin is 07:00 UTC; a day before.
    EXPECT_EQ(StartOfEvent(event), Utc(2026, 7, 1, 7, 0));
    const std::vector<Reminder> reminders = FirstReminders(event, {"/cal", "berlin@tavrine", ""});
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].at, Utc(2026, 6, 30, 7, 0));
}

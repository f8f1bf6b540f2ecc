// The reminders of a calendar folder's events over a span of time, in the zone Asia/Tokyo.
#include "folders/FolderReminders.h"
#include "folders/FolderSource.h"
#include "support/LocalZone.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Calendar(const std::string& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

std::string Vevent(const std::string& uid, const std::string& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

std::string Alarm(const std::string& trigger)
{
    return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER" + trigger + "\r\nEND:VALARM\r\n";
}

// Seconds since the epoch of a local time in Tokyo (UTC+9).
std::int64_t Tokyo(int year, int month, int day, int hour, int minute)
{
    return UtcSeconds(year, month, day, hour, minute) - 9 * 3600;
}

class FolderRemindersTest : public ::testing::Test {
protected:
    // "uid recurrence-id" of each reminder from..to, with its trigger.
    std::vector<std::pair<std::string, std::int64_t>> Reminders(std::int64_t from, std::int64_t to)
    {
        std::string path = folder.Folder();
        path.pop_back();
        const CalendarFolderSource source({path, "", false});
        std::vector<Reminder> reminders;
        AddFolderReminders(source, from, to, reminders);
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const Reminder& r : reminders)
            out.emplace_back(r.key.uid + " " + r.key.recurrenceId, r.at);
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return out;
    }

    const LocalZone zone{"Asia/Tokyo"};
    TempFolder folder;
};

using Found = std::vector<std::pair<std::string, std::int64_t>>;

}  // namespace

TEST_F(FolderRemindersTest, EachOccurrenceOnceWithItsOwnAlarms)
{
    // Weekly at 10:00 with ten minutes' warning; the 8th left out; the 15th moved to the 16th at
    // 13:00 with an hour's warning of its own.
    folder.WriteBytes("weekly.ics", Calendar(Vevent("w",
                                                    "DTSTART;TZID=Asia/Tokyo:20261201T100000\r\nDURATION:PT1H\r\n"
                                                    "RRULE:FREQ=WEEKLY\r\nEXDATE;TZID=Asia/Tokyo:20261208T100000\r\n"
                                                    "SUMMARY:定例\r\n" +
                                                        Alarm(":-PT10M")) +
                                             Vevent("w",
                                                    "RECURRENCE-ID;TZID=Asia/Tokyo:20261215T100000\r\n"
                                                    "DTSTART;TZID=Asia/Tokyo:20261216T130000\r\n"
                                                    "DTEND;TZID=Asia/Tokyo:20261216T140000\r\nSUMMARY:定例 (移動)\r\n" +
                                                        Alarm(":-PT1H"))));
    // Three days with a warning the evening before: told once, not on each day.
    folder.WriteBytes("trip.ics", Calendar(Vevent("trip",
                                                  "DTSTART;VALUE=DATE:20261219\r\n"
                                                  "DTEND;VALUE=DATE:20261222\r\nSUMMARY:旅行\r\n" +
                                                      Alarm(":-PT3H"))));
    // Three weeks ahead of its event, and an event without alarms.
    folder.WriteBytes("far.ics",
                      Calendar(Vevent("far", "DTSTART:20270110T090000\r\nSUMMARY:試験\r\n" + Alarm(":-P20D"))));
    folder.WriteBytes("plain.ics", Calendar(Vevent("plain", "DTSTART:20261202T090000\r\nSUMMARY:無\r\n")));

    const std::int64_t from = Tokyo(2026, 12, 1, 9, 50);
    const std::int64_t to = Tokyo(2026, 12, 22, 9, 50);
    const Found expected = {
        {"w 20261201T010000Z", Tokyo(2026, 12, 1, 9, 50)},   // the first, on the span's first second
        {"w 20261215T010000Z", Tokyo(2026, 12, 16, 12, 0)},  // the moved one, by its own alarm
        {"trip ", Tokyo(2026, 12, 18, 21, 0)},
        {"far ", Tokyo(2026, 12, 21, 9, 0)},
        {"w 20261222T010000Z", Tokyo(2026, 12, 22, 9, 50)},  // on its last second
    };
    EXPECT_EQ(Reminders(from, to), expected);
    // A second on either side leaves the ends out.
    EXPECT_EQ(Reminders(from + 1, to - 1).size(), expected.size() - 2);
}

TEST_F(FolderRemindersTest, AtTheEdgesOfTheCalendarsYears)
{
    // UTC times before 1902 and a floating one at the end of 2999.
    folder.WriteBytes("first.ics", Calendar(Vevent("first",
                                                   "DTSTART:16000101T010000Z\r\nDTEND:16000101T020000Z\r\n"
                                                   "SUMMARY:元日\r\n" +
                                                       Alarm(":-PT10M"))));
    folder.WriteBytes("last.ics", Calendar(Vevent("last",
                                                  "DTSTART:29991231T230000\r\nDTEND:29991231T233000\r\n"
                                                  "SUMMARY:大晦日\r\n" +
                                                      Alarm(";RELATED=END:PT0S"))));
    const std::int64_t first = UtcSeconds(1600, 1, 1, 0, 50);
    EXPECT_EQ(Reminders(first - 3600, first + 3600), (Found{{"first ", first}}));
    const std::int64_t last = Tokyo(2999, 12, 31, 23, 30);
    EXPECT_EQ(Reminders(last - 3600, last + 3600), (Found{{"last ", last}}));
}

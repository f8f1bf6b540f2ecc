// A calendar folder as an appointment source, on folders of each test, in the zone Asia/Tokyo.
#include "folders/FolderSource.h"
#include "io/Cp932.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The engine's text of an event as UTF-8.
std::string Utf8(const std::string& engineText)
{
    return cp932::ToUtf8(engineText);
}

std::string Calendar(const std::string& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

std::string Vevent(const std::string& uid, const std::string& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

const std::string kNewYork =
    "BEGIN:VTIMEZONE\r\nTZID:Custom/NewYork\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

class FolderSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_zone)
            setenv("TZ", m_zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::string Folder() const
    {
        std::string path = folder.Folder();
        path.pop_back();
        return path;
    }

    // "title" or "HH:MM-HH:MM title" of each event of each day.
    std::vector<std::string> Days(const CalendarFolderSource& source, DateTriple from, DateTriple to)
    {
        std::vector<Event> events;
        source.Occurrences(from, to, events);
        std::vector<std::string> texts;
        for (const Event& e : events) {
            std::string text = std::to_string(e.date.month) + "/" + std::to_string(e.date.day) + " ";
            if (e.time) {
                char span[32];
                std::snprintf(span, sizeof span, "%02d:%02d-%02d:%02d ", e.time->startMinute / 60,
                              e.time->startMinute % 60, e.time->endMinute / 60, e.time->endMinute % 60);
                text += span;
            }
            texts.push_back(text + Utf8(e.name));
        }
        return texts;
    }

    TempFolder folder;
    std::optional<std::string> m_zone;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(FolderSourceTest, TimesAndDaysAsTheLocalZoneSeesThem)
{
    folder.WriteBytes("a.ics", Calendar(kNewYork + Vevent("ny", "DTSTART;TZID=Custom/NewYork:20261217T200000\r\n"
                                                                "DTEND;TZID=Custom/NewYork:20261217T213000\r\n"
                                                                "SUMMARY:電話会議\r\n")));
    folder.WriteBytes("b.ics", Calendar(Vevent("utc", "DTSTART:20261218T130000Z\r\nDTEND:20261218T170000Z\r\n"
                                                      "SUMMARY:夜勤\r\n")));
    folder.WriteBytes("c.ics", Calendar(Vevent("trip", "DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261223\r\n"
                                                       "SUMMARY:旅行\r\n")));
    folder.WriteBytes("d.ics", Calendar(Vevent("floating", "DTSTART:20261218T090000\r\nSUMMARY:朝\r\n")));
    folder.WriteBytes("e.ics", Calendar(Vevent("midnight", "DTSTART:20261221T150000Z\r\nDTEND:20261221T150000Z\r\n"
                                                           "SUMMARY:零時\r\n")));
    folder.WriteBytes("f.ics", Calendar(Vevent("tokyo", "DTSTART;TZID=Asia/Tokyo:20261223T100000\r\n"
                                                        "DTEND;TZID=Asia/Tokyo:20261224T100000\r\nSUMMARY:長い\r\n")));
    CalendarFolderSource source({Folder(), "", false});
    EXPECT_TRUE(source.TakeNotices().empty());
    // New York's 20:00 (UTC-5) is Tokyo's 10:00 the next day; a night shift runs into its
    // second day; a date span of three days ends before its DTEND.
    EXPECT_EQ(Days(source, {2026, 12, 17}, {2026, 12, 24}),
              (Texts{"12/18 09:00-09:00 朝", "12/18 10:00-11:30 電話会議", "12/18 22:00-24:00 夜勤",
                     "12/19 00:00-02:00 夜勤", "12/20 旅行", "12/21 旅行", "12/22 旅行", "12/22 00:00-00:00 零時",
                     "12/23 10:00-24:00 長い", "12/24 00:00-10:00 長い"}));
    // Asked a day at a time, as the day query asks.
    EXPECT_EQ(Days(source, {2026, 12, 21}, {2026, 12, 21}), (Texts{"12/21 旅行"}));
}

TEST_F(FolderSourceTest, RecurrenceWithExdateOverrideRdateAndCancelled)
{
    folder.WriteBytes("weekly.ics",
                      Calendar(Vevent("w", "DTSTART;TZID=Asia/Tokyo:20261201T100000\r\nDURATION:PT1H\r\n"
                                           "RRULE:FREQ=WEEKLY\r\nEXDATE;TZID=Asia/Tokyo:20261208T100000\r\n"
                                           "RDATE;TZID=Asia/Tokyo:20261203T150000\r\nSUMMARY:定例\r\n") +
                               Vevent("w", "RECURRENCE-ID:20261215T010000Z\r\n"
                                           "DTSTART;TZID=Asia/Tokyo:20261216T130000\r\n"
                                           "DTEND;TZID=Asia/Tokyo:20261216T140000\r\nSUMMARY:定例 (移動)\r\n") +
                               Vevent("w", "RECURRENCE-ID;TZID=Asia/Tokyo:20261222T100000\r\nSTATUS:CANCELLED\r\n"
                                           "DTSTART;TZID=Asia/Tokyo:20261222T100000\r\nSUMMARY:定例\r\n")));
    folder.WriteBytes("gone.ics", Calendar(Vevent("x", "DTSTART;VALUE=DATE:20261202\r\nSTATUS:CANCELLED\r\n"
                                                       "SUMMARY:中止\r\n")));
    CalendarFolderSource source({Folder(), "", false});
    EXPECT_EQ(Days(source, {2026, 12, 1}, {2027, 1, 26}),
              (Texts{"12/1 10:00-11:00 定例", "12/3 15:00-16:00 定例", "12/16 13:00-14:00 定例 (移動)",
                     "12/29 10:00-11:00 定例", "1/5 10:00-11:00 定例", "1/12 10:00-11:00 定例",
                     "1/19 10:00-11:00 定例", "1/26 10:00-11:00 定例"}));
    // Each occurrence has a key of its own, found again; the override's VEVENT is its own.
    std::vector<Event> events;
    source.Occurrences({2026, 12, 16}, {2026, 12, 29}, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].key.recurrenceId, "20261215T010000Z");
    EXPECT_EQ(events[1].key.recurrenceId, "20261229T010000Z");
    for (const Event& e : events) {
        const std::optional<Event> found = source.Find(e.key);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, e.name);
        EXPECT_EQ(found->date.day, e.date.day);
    }
    EXPECT_STREQ(icalcomponent_get_summary(const_cast<icalcomponent*>(source.Component(events[0].key))),
                 "定例 (移動)");
    EXPECT_FALSE(source.Find({Folder(), "w", "20261208T010000Z"}));  // the EXDATE
    EXPECT_FALSE(source.Find({Folder(), "w", "20261209T010000Z"}));  // no occurrence
}

TEST_F(FolderSourceTest, EndlessAndHugeRulesStayQuick)
{
    folder.WriteBytes("endless.ics", Calendar(Vevent("e", "DTSTART;VALUE=DATE:20000101\r\nRRULE:FREQ=DAILY\r\n"
                                                          "SUMMARY:毎日\r\n")));
    folder.WriteBytes("count.ics", Calendar(Vevent("c", "DTSTART:20000101T000000Z\r\n"
                                                        "RRULE:FREQ=HOURLY;COUNT=100000\r\nSUMMARY:毎時\r\n")));
    folder.WriteBytes("until.ics", Calendar(Vevent("u", "DTSTART;VALUE=DATE:20261210\r\n"
                                                        "RRULE:FREQ=DAILY;UNTIL=20261201\r\nSUMMARY:終わり\r\n")));
    folder.WriteBytes("never.ics", Calendar(Vevent("n", "DTSTART;VALUE=DATE:20261210\r\n"
                                                        "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\nSUMMARY:無い日\r\n")));
    const auto start = std::chrono::steady_clock::now();
    CalendarFolderSource source({Folder(), "", false});
    EXPECT_EQ(Days(source, {2500, 12, 31}, {2500, 12, 31}), (Texts{"12/31 毎日"}));
    // The hourly rule's last hour (2011-05-29 15:00 UTC) is Tokyo's midnight of the 30th.
    std::vector<Event> events;
    source.Occurrences({2011, 5, 30}, {2011, 5, 31}, events);
    EXPECT_EQ(events.size(), 1u + 1u + 1u);  // the last hourly one and two daily ones
    for (int day = 1; day <= 28; ++day)
        source.Occurrences({2026, 12, day}, {2026, 12, day}, events);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);
}

TEST_F(FolderSourceTest, NameColourAndWhatIsNotRead)
{
    folder.WriteBytes("displayname", "仕事\n");
    folder.WriteBytes("color", "#3366FFFF\n");
    // The file's name is no UID: the event keeps its own.
    folder.WriteBytes("not-the-uid.ics", Calendar(Vevent("real-uid", "DTSTART;VALUE=DATE:20261218\r\n"
                                                                     "SUMMARY:bad \xFF\xFE utf8\r\n")));
    folder.WriteBytes("broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:b\r\nDTSTART:garbage\r\n"
                                    "SUMMARY:壊れ\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    folder.WriteBytes("todo.ics", Calendar("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:宿題\r\nEND:VTODO\r\n"));
    folder.WriteBytes("noise.ics", "\x00\x01 not a calendar");
    folder.WriteBytes(".hidden.ics", Calendar(Vevent("h", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:隠し\r\n")));
    TempFolder outside;
    const std::string secret = outside.WriteBytes(
        "secret.ics", Calendar(Vevent("s", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:外\r\n")));
    std::filesystem::create_symlink(secret, folder.Path("link.ics"));
    const std::string broken = folder.Read("broken.ics");

    CalendarFolderSource source({Folder(), "", false});
    EXPECT_EQ(source.Name(), "仕事");
    EXPECT_EQ(source.Color(), "#3366FF");
    std::vector<Event> events;
    source.Occurrences({2026, 12, 18}, {2026, 12, 18}, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key.uid, "real-uid");
    EXPECT_EQ(Utf8(events[0].calendar), "仕事");
    EXPECT_FALSE(events[0].editable);
    const std::vector<std::string> notices = source.TakeNotices();
    std::string told;
    for (const std::string& notice : notices)
        told += Utf8(notice) + "\n";
    EXPECT_EQ(notices.size(), 4u) << told;
    for (const char* name : {"broken.ics", "todo.ics", "noise.ics", "link.ics"})
        EXPECT_NE(told.find(name), std::string::npos) << name << "\n" << told;
    // Named once, and left as they were.
    source.Reload();
    EXPECT_TRUE(source.TakeNotices().empty());
    EXPECT_EQ(folder.Read("broken.ics"), broken);
    // A name given in the settings wins over displayname.
    EXPECT_EQ(CalendarFolderSource({Folder(), "会社", false}).Name(), "会社");
}

TEST_F(FolderSourceTest, HugeFileMissingFolderAndReload)
{
    std::string big = Calendar(Vevent("big", "DTSTART;VALUE=DATE:20261218\r\nDESCRIPTION:" +
                                                 std::string(10 << 20, 'x') + "\r\nSUMMARY:大\r\n"));
    folder.WriteBytes("big.ics", big);
    folder.WriteBytes("a.ics", Calendar(Vevent("a", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:前\r\n")));
    CalendarFolderSource source({Folder(), "", false});
    std::vector<std::string> notices = source.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("big.ics"), std::string::npos);
    EXPECT_EQ(Days(source, {2026, 12, 18}, {2026, 12, 18}), (Texts{"12/18 前"}));
    const EventKey key{Folder(), "a", ""};
    ASSERT_TRUE(source.Find(key));

    // Changed, added and removed files follow a reload.
    folder.WriteBytes("a.ics", Calendar(Vevent("a", "DTSTART;VALUE=DATE:20261219\r\nSUMMARY:後\r\n")));
    folder.WriteBytes("b.ics", Calendar(Vevent("b", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:新\r\n")));
    std::filesystem::remove(folder.Path("big.ics"));
    source.Reload();
    EXPECT_EQ(Days(source, {2026, 12, 18}, {2026, 12, 19}), (Texts{"12/18 新", "12/19 後"}));
    EXPECT_TRUE(source.Find(key));

    CalendarFolderSource missing({Folder() + "/none", "無し", true});
    notices = missing.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(Utf8(notices[0]).find("無し"), std::string::npos);
    EXPECT_FALSE(missing.Writable());
    missing.Reload();
    EXPECT_TRUE(missing.TakeNotices().empty());
}

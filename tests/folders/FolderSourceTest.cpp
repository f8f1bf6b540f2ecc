// A calendar folder as an appointment source, on folders of each test, in the zone Asia/Tokyo.
#include "folders/FolderSource.h"
#include "folders/Import.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The argument is pasted in as it stands, so each part must already end in CRLF. A VTIMEZONE can
// go before the events, as the tests with New York times do.
std::string Calendar(const std::string& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// The DTSTAMP is fixed at 2026-12-01 00:00 UTC; the edit test looks for that very stamp to see
// that it was replaced. The lines may hold a nested VALARM, which then closes before END:VEVENT.
std::string Vevent(const std::string& uid, const std::string& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

// The TZID is no standard zone name, so times in it need these rules. Clocks go to UTC-5 on the
// first Sunday of November and to UTC-4 on the second Sunday of March, so the December times below
// are at UTC-5.
const std::string kNewYork =
    "BEGIN:VTIMEZONE\r\nTZID:Custom/NewYork\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// Pins the process to one time zone for the length of a test, since the expected texts hold local
// times. GoogleTest makes a new object, and so a new folder, for each test; only the environment
// would carry over, and TearDown puts that back.
class FolderSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // getenv points into the environment, which setenv may change, so the old value is copied
        // first. An unset TZ is kept apart from an empty one, because the two mean different
        // things to the C library.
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

    // The last character is cut off, and paths built on the result, such as the one with /none,
    // add their own slash. The same text is the first field of the event keys.
    std::string Folder() const
    {
        std::string path = folder.Folder();
        path.pop_back();
        return path;
    }

    // "title" or "HH:MM-HH:MM title" of each event of each day.
    std::vector<std::string> Days(const CalendarFolderSource& source, DateTriple from, DateTriple to)
    {
        // The order of the source is kept, so a comparison checks the sorting as well. Minutes
        // count from midnight: 630 becomes 10:30, and 1440, the end of a piece cut at midnight,
        // becomes 24:00.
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
            texts.push_back(text + e.name);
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
    folder.WriteBytes("a.ics", Calendar(kNewYork + Vevent("ny",
                                                          "DTSTART;TZID=Custom/NewYork:20261217T200000\r\n"
                                                          "DTEND;TZID=Custom/NewYork:20261217T213000\r\n"
                                                          "SUMMARY:電話会議\r\n")));
    folder.WriteBytes("b.ics", Calendar(Vevent("utc",
                                               "DTSTART:20261218T130000Z\r\nDTEND:20261218T170000Z\r\n"
                                               "SUMMARY:夜勤\r\n")));
    folder.WriteBytes("c.ics", Calendar(Vevent("trip",
                                               "DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261223\r\n"
                                               "SUMMARY:旅行\r\n")));
    // Without a zone, 09:00 is taken as local time, and without a DTEND the event ends when it
    // starts.
    folder.WriteBytes("d.ics", Calendar(Vevent("floating", "DTSTART:20261218T090000\r\nSUMMARY:朝\r\n")));
    // Zero length right on a day's edge: 15:00 UTC on the 21st is midnight in Tokyo and belongs to
    // the 22nd alone, so the query for the 21st must not show it.
    folder.WriteBytes("e.ics", Calendar(Vevent("midnight",
                                               "DTSTART:20261221T150000Z\r\nDTEND:20261221T150000Z\r\n"
                                               "SUMMARY:零時\r\n")));
    folder.WriteBytes("f.ics", Calendar(Vevent("tokyo",
                                               "DTSTART;TZID=Asia/Tokyo:20261223T100000\r\n"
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
    // Tuesdays at 10:00 without end, less the 8th (EXDATE), plus the 3rd at 15:00 (RDATE), which
    // takes its hour of length from DURATION. Two more VEVENTs share the UID: one moves the 15th
    // to the 16th, one cancels the 22nd. The first names its occurrence as 01:00 UTC where the
    // master says 10:00 in Tokyo, so the match has to be by instant, not by text.
    folder.WriteBytes("weekly.ics",
                      Calendar(Vevent("w",
                                      "DTSTART;TZID=Asia/Tokyo:20261201T100000\r\nDURATION:PT1H\r\n"
                                      "RRULE:FREQ=WEEKLY\r\nEXDATE;TZID=Asia/Tokyo:20261208T100000\r\n"
                                      "RDATE;TZID=Asia/Tokyo:20261203T150000\r\nSUMMARY:定例\r\n") +
                               Vevent("w",
                                      "RECURRENCE-ID:20261215T010000Z\r\n"
                                      "DTSTART;TZID=Asia/Tokyo:20261216T130000\r\n"
                                      "DTEND;TZID=Asia/Tokyo:20261216T140000\r\nSUMMARY:定例 (移動)\r\n") +
                               Vevent("w",
                                      "RECURRENCE-ID;TZID=Asia/Tokyo:20261222T100000\r\nSTATUS:CANCELLED\r\n"
                                      "DTSTART;TZID=Asia/Tokyo:20261222T100000\r\nSUMMARY:定例\r\n")));
    folder.WriteBytes("gone.ics", Calendar(Vevent("x",
                                                  "DTSTART;VALUE=DATE:20261202\r\nSTATUS:CANCELLED\r\n"
                                                  "SUMMARY:中止\r\n")));
    CalendarFolderSource source({Folder(), "", false});
    EXPECT_EQ(Days(source, {2026, 12, 1}, {2027, 1, 26}),
              (Texts{"12/1 10:00-11:00 定例", "12/3 15:00-16:00 定例", "12/16 13:00-14:00 定例 (移動)",
                     "12/29 10:00-11:00 定例", "1/5 10:00-11:00 定例", "1/12 10:00-11:00 定例", "1/19 10:00-11:00 定例",
                     "1/26 10:00-11:00 定例"}));
    // Each occurrence has a key of its own, found again; the override's VEVENT is its own.
    std::vector<Event> events;
    source.Occurrences({2026, 12, 16}, {2026, 12, 29}, events);
    ASSERT_EQ(events.size(), 2u);
    // The id is the start the rule gave, in UTC, not the start after the move: the 15th at 10:00
    // in Tokyo, though the event is shown on the 16th.
    EXPECT_EQ(events[0].key.recurrenceId, "20261215T010000Z");
    EXPECT_EQ(events[1].key.recurrenceId, "20261229T010000Z");
    for (const Event& e : events) {
        const std::optional<Event> found = source.Find(e.key);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, e.name);
        EXPECT_EQ(found->date.day, e.date.day);
    }
    EXPECT_STREQ(icalcomponent_get_summary(const_cast<icalcomponent*>(source.Component(events[0].key))), "定例 (移動)");
    EXPECT_EQ(source.StartOf(events[1].key), 1798506000);  // 2026-12-29 01:00 UTC
    // One hour past a real start is no occurrence, and -1 says so.
    EXPECT_EQ(source.StartOf({Folder(), "w", "20261229T020000Z"}), -1);
    EXPECT_FALSE(source.Find({Folder(), "w", "20261208T010000Z"}));  // the EXDATE
    EXPECT_FALSE(source.Find({Folder(), "w", "20261209T010000Z"}));  // no occurrence
}

TEST_F(FolderSourceTest, EndlessAndHugeRulesStayQuick)
{
    // For a day in 2500, a walk from the start through each repetition would take about 183,000
    // steps.
    folder.WriteBytes("endless.ics", Calendar(Vevent("e",
                                                     "DTSTART;VALUE=DATE:20000101\r\nRRULE:FREQ=DAILY\r\n"
                                                     "SUMMARY:毎日\r\n")));
    // The last of 100,000 hours is 99,999 hours after the start, which is 4166 days and 15 hours.
    folder.WriteBytes("count.ics", Calendar(Vevent("c",
                                                   "DTSTART:20000101T000000Z\r\n"
                                                   "RRULE:FREQ=HOURLY;COUNT=100000\r\nSUMMARY:毎時\r\n")));
    folder.WriteBytes("until.ics", Calendar(Vevent("u",
                                                   "DTSTART;VALUE=DATE:20261210\r\n"
                                                   "RRULE:FREQ=DAILY;UNTIL=20261201\r\nSUMMARY:終わり\r\n")));
    // 30 February never comes, so a search for the next match must give up by itself.
    folder.WriteBytes("never.ics", Calendar(Vevent("n",
                                                   "DTSTART;VALUE=DATE:20261210\r\n"
                                                   "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\nSUMMARY:無い日\r\n")));
    // The clock starts before the source is made, so reading the four files counts toward the
    // limit too.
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
    // The folder carries its name and colour in two plain files. The line end is dropped from the
    // name, and the last two of the eight colour digits go, so #3366FFFF becomes #3366FF.
    folder.WriteBytes("displayname", "仕事\n");
    folder.WriteBytes("color", "#3366FFFF\n");
    // The file's name is no UID: the event keeps its own.
    folder.WriteBytes("not-the-uid.ics", Calendar(Vevent("real-uid",
                                                         "DTSTART;VALUE=DATE:20261218\r\n"
                                                         "SUMMARY:bad \xFF\xFE utf8\r\n")));
    folder.WriteBytes("broken.ics",
                      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:b\r\nDTSTART:garbage\r\n"
                      "SUMMARY:壊れ\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    folder.WriteBytes("todo.ics", Calendar("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:宿題\r\nEND:VTODO\r\n"));
    folder.WriteBytes("noise.ics", "\x00\x01 not a calendar");
    // A name with a leading dot is passed over without a word: it is in neither the events nor the
    // four notices. The tests that write .a.tmp and .c.tmp count on that.
    folder.WriteBytes(".hidden.ics", Calendar(Vevent("h", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:隠し\r\n")));
    TempFolder outside;
    const std::string secret =
        outside.WriteBytes("secret.ics", Calendar(Vevent("s", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:外\r\n")));
    // The link points out of the folder at a good calendar, so its event would show if links were
    // followed.
    std::filesystem::create_symlink(secret, folder.Path("link.ics"));
    const std::string broken = folder.Read("broken.ics");

    CalendarFolderSource source({Folder(), "", false});
    EXPECT_EQ(source.Name(), "仕事");
    EXPECT_EQ(source.Color(), "#3366FF");
    std::vector<Event> events;
    source.Occurrences({2026, 12, 18}, {2026, 12, 18}, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key.uid, "real-uid");
    EXPECT_EQ(events[0].calendar, "仕事");
    EXPECT_FALSE(events[0].editable);
    const std::vector<std::string> notices = source.TakeNotices();
    std::string told;
    for (const std::string& notice : notices)
        told += notice + "\n";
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
    // The description alone is 10 << 20 bytes, ten megabytes. The source names such a file instead
    // of loading it, and still reads the small file beside it.
    std::string big = Calendar(Vevent(
        "big", "DTSTART;VALUE=DATE:20261218\r\nDESCRIPTION:" + std::string(10 << 20, 'x') + "\r\nSUMMARY:大\r\n"));
    folder.WriteBytes("big.ics", big);
    folder.WriteBytes("a.ics", Calendar(Vevent("a", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:前\r\n")));
    CalendarFolderSource source({Folder(), "", false});
    std::vector<std::string> notices = source.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("big.ics"), std::string::npos);
    EXPECT_EQ(Days(source, {2026, 12, 18}, {2026, 12, 18}), (Texts{"12/18 前"}));
    // The key holds no date, so it stays good when the reload moves the event from the 18th to the
    // 19th.
    const EventKey key{Folder(), "a", ""};
    ASSERT_TRUE(source.Find(key));

    // Changed, added and removed files follow a reload.
    folder.WriteBytes("a.ics", Calendar(Vevent("a", "DTSTART;VALUE=DATE:20261219\r\nSUMMARY:後\r\n")));
    folder.WriteBytes("b.ics", Calendar(Vevent("b", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:新\r\n")));
    std::filesystem::remove(folder.Path("big.ics"));
    source.Reload();
    EXPECT_EQ(Days(source, {2026, 12, 18}, {2026, 12, 19}), (Texts{"12/18 新", "12/19 後"}));
    EXPECT_TRUE(source.Find(key));

    // Asked for as writable, but a folder that is not there gives a source that is not. The notice
    // bears the name given here, and a reload does not repeat it.
    CalendarFolderSource missing({Folder() + "/none", "無し", true});
    notices = missing.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("無し"), std::string::npos);
    EXPECT_FALSE(missing.Writable());
    missing.Reload();
    EXPECT_TRUE(missing.TakeNotices().empty());
}

namespace {

// The properties of every VEVENT of a file, one "NAME:VALUE" line each, DTSTAMP and
// LAST-MODIFIED left out (they are the time of the edit).
std::string Properties(const std::string& text)
{
    std::string lines;
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        lines += "--\n";
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(e, ICAL_ANY_PROPERTY)) {
            const icalproperty_kind kind = icalproperty_isa(p);
            if (kind == ICAL_DTSTAMP_PROPERTY || kind == ICAL_LASTMODIFIED_PROPERTY)
                continue;
            // The _r form returns a string that the caller must free; the property itself stays
            // with the calendar and is freed with it below.
            char* line = icalproperty_as_ical_string_r(p);
            lines += line;
            std::free(line);
        }
        for (icalcomponent* c = icalcomponent_get_first_component(e, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(e, ICAL_ANY_COMPONENT))
            lines += std::string("+") + icalcomponent_kind_to_string(icalcomponent_isa(c)) + "\n";
    }
    icalcomponent_free(calendar);
    std::string plain;
    for (const char c : lines) {
        if (c != '\r')
            plain += c;
    }
    return plain;
}

// The date is left empty by default: Create takes the day as an argument of its own, and Edit then
// leaves the event on the day it has.
AppointmentDraft Draft(const std::string& title, const std::string& time, DateTriple date = {})
{
    AppointmentDraft draft;
    draft.title = title;
    draft.time = time;
    draft.date = date;
    return draft;
}

}  // namespace

TEST_F(FolderSourceTest, NewAppointmentsAreFilesOfTheirOwn)
{
    CalendarFolderSource source({Folder(), "", true});
    ASSERT_TRUE(source.Writable());
    EXPECT_EQ(source.CannotCreate({2026, 12, 18}), nullptr);
    // No minutes, an hour that does not exist, an end before the start, a dash with no end, no
    // colon. Check returns the reason as text, and null would mean the draft is good.
    for (const char* bad : {"10", "25:00", "10:00-9:00", "10:00-", "1000"})
        EXPECT_NE(source.Check({2026, 12, 18}, Draft("x", bad)), nullptr) << bad;
    const std::optional<EventKey> day = source.Create({2026, 12, 18}, Draft("🎂誕生日", ""));
    const std::optional<EventKey> timed = source.Create({2026, 12, 18}, Draft("歯医者", "10:00-11:30"));
    ASSERT_TRUE(day && timed);
    EXPECT_NE(day->uid, timed->uid);
    EXPECT_TRUE(std::filesystem::exists(folder.Path(timed->uid + ".ics")));
    const std::string text = folder.Read(timed->uid + ".ics");
    // Times of new events are written in UTC: 10:00 in Tokyo is 01:00Z and 11:30 is 02:30Z, so the
    // file needs no VTIMEZONE.
    EXPECT_NE(text.find("DTSTART:20261218T010000Z\r\nDTEND:20261218T023000Z\r\n"), std::string::npos) << text;
    EXPECT_EQ(Days(source, {2026, 12, 18}, {2026, 12, 18}), (Texts{"12/18 🎂誕生日", "12/18 10:00-11:30 歯医者"}));
    // Read again from the files by a source of its own.
    CalendarFolderSource again({Folder(), "", false});
    EXPECT_EQ(Days(again, {2026, 12, 18}, {2026, 12, 18}), Days(source, {2026, 12, 18}, {2026, 12, 18}));
    EXPECT_NE(folder.Read(day->uid + ".ics").find("SUMMARY:🎂誕生日\r\n"), std::string::npos);

    // A read-only calendar writes nothing.
    CalendarFolderSource readOnly({Folder(), "", false});
    EXPECT_NE(readOnly.CannotCreate({2026, 12, 18}), nullptr);
    EXPECT_FALSE(readOnly.Create({2026, 12, 18}, Draft("x", "")));
    EXPECT_FALSE(readOnly.Delete(*day));
    EXPECT_EQ(NamesIn(Folder()).size(), 2u);
    // Deleting a single event removes its file.
    ASSERT_TRUE(source.Delete(*day));
    EXPECT_FALSE(std::filesystem::exists(folder.Path(day->uid + ".ics")));
}

TEST_F(FolderSourceTest, AnEditKeepsWhatTheDialogDoesNotShow)
{
    const std::string original = Calendar(
        "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0900\r\n"
        "TZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
        Vevent("phone",
               "DTSTART;TZID=Asia/Tokyo:20261218T100000\r\nDTEND;TZID=Asia/Tokyo:20261218T110000\r\n"
               "SUMMARY:歯医者\r\nSEQUENCE:2\r\nCATEGORIES:健康\r\nX-PHONE-COLOR:red\r\n"
               "ORGANIZER:mailto:a@example.org\r\nATTENDEE;CN=B:mailto:b@example.org\r\n"
               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:x\r\nEND:VALARM\r\n"));
    folder.WriteBytes("phone.ics", original);
    CalendarFolderSource source({Folder(), "", true});
    const EventKey key{Folder(), "phone", ""};
    // The time is the one the event has, so DTSTART must come through with its zone as written,
    // not turned into UTC as in a new file.
    AppointmentDraft draft = Draft("歯医者 (再診)", "10:00-11:00");
    draft.body = "保険証";
    ASSERT_TRUE(source.Edit(key, draft));
    const std::string edited = folder.Read("phone.ics");
    // The expected text is worked out from the original: the old SUMMARY and SEQUENCE lines are
    // cut out, and the new ones go in before "+VALARM", the first line after the properties. The
    // sequence number goes from 2 to 3.
    std::string expected = Properties(original);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"SUMMARY:歯医者\n", ""}, {"SEQUENCE:2\n", ""}}) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, from.size(), to);
    }
    // The same properties in the same order, the changed ones after them.
    expected.insert(expected.find("+VALARM"), "SUMMARY:歯医者 (再診)\nDESCRIPTION:保険証\nSEQUENCE:3\n");
    EXPECT_EQ(Properties(edited), expected) << edited;
    EXPECT_NE(edited.find("DTSTART;TZID=Asia/Tokyo:20261218T100000\r\n"), std::string::npos) << edited;
    EXPECT_NE(edited.find("BEGIN:VTIMEZONE"), std::string::npos);
    // Properties leaves both stamps out, so they are checked on the raw text: the old DTSTAMP
    // gone, a LAST-MODIFIED there.
    EXPECT_EQ(edited.find("DTSTAMP:20261201T000000Z"), std::string::npos);
    EXPECT_NE(edited.find("LAST-MODIFIED:"), std::string::npos);

    // A new time moves it in its own zone.
    ASSERT_TRUE(source.Edit(key, Draft("歯医者", "14:00", {2026, 12, 19})));
    EXPECT_NE(folder.Read("phone.ics").find("DTSTART;TZID=Asia/Tokyo:20261219T140000\r\n"), std::string::npos);
    EXPECT_EQ(Days(source, {2026, 12, 18}, {2026, 12, 19}), (Texts{"12/19 14:00-14:00 歯医者"}));
}

TEST_F(FolderSourceTest, ThisOccurrenceOrTheWholeSeries)
{
    folder.WriteBytes("w.ics", Calendar(Vevent("w",
                                               "DTSTART:20261201T010000Z\r\nDTEND:20261201T020000Z\r\n"
                                               "RRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:定例\r\n"
                                               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n"
                                               "DESCRIPTION:x\r\nEND:VALARM\r\n")));
    CalendarFolderSource source({Folder(), "", true});
    // This one only: an override of its own; another one only: an EXDATE.
    ASSERT_TRUE(source.Edit({Folder(), "w", "20261208T010000Z"}, Draft("定例 (延長)", "10:00-12:00")));
    ASSERT_TRUE(source.Delete({Folder(), "w", "20261215T010000Z"}));
    // COUNT still counts the deleted occurrence, so the 22nd stays the last and no 29th takes its
    // place.
    EXPECT_EQ(Days(source, {2026, 12, 1}, {2026, 12, 31}),
              (Texts{"12/1 10:00-11:00 定例", "12/8 10:00-12:00 定例 (延長)", "12/22 10:00-11:00 定例"}));
    const std::string text = folder.Read("w.ics");
    EXPECT_NE(text.find("RECURRENCE-ID:20261208T010000Z\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("EXDATE:20261215T010000Z\r\n"), std::string::npos) << text;
    // The whole series: the master changes, the override stays.
    ASSERT_TRUE(source.Edit({Folder(), "w", ""}, Draft("定例会", "10:00-11:00")));
    EXPECT_EQ(Days(source, {2026, 12, 1}, {2026, 12, 31}),
              (Texts{"12/1 10:00-11:00 定例会", "12/8 10:00-12:00 定例 (延長)", "12/22 10:00-11:00 定例会"}));
    // The alarm stays on the series and came along into the override.
    const std::string properties = Properties(folder.Read("w.ics"));
    EXPECT_NE(properties.find("+VALARM"), properties.rfind("+VALARM")) << properties;
    // The whole series deleted: the file goes.
    ASSERT_TRUE(source.Delete({Folder(), "w", ""}));
    EXPECT_TRUE(NamesIn(Folder()).empty());
}

TEST_F(FolderSourceTest, AFileChangedOnDiskIsNeverOverwritten)
{
    folder.WriteBytes("a.ics", Calendar(Vevent("a", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:元\r\n")));
    CalendarFolderSource source({Folder(), "", true});
    // The server's change arrives while the dialog is open.
    const std::string theirs = Calendar(Vevent("a", "DTSTART;VALUE=DATE:20261218\r\nSUMMARY:サーバーの変更\r\n"));
    // The new text is written under a hidden name and renamed over the file, with no Reload after
    // it, so the source still holds the old event when the edit comes.
    folder.WriteBytes(".a.tmp", theirs);
    std::filesystem::rename(folder.Path(".a.tmp"), folder.Path("a.ics"));
    // The edit succeeds without touching their version: the user's text goes into a new file, so
    // neither change is lost.
    ASSERT_TRUE(source.Edit({Folder(), "a", ""}, Draft("私の変更", "")));
    EXPECT_EQ(folder.Read("a.ics"), theirs);
    EXPECT_EQ(NamesIn(Folder()).size(), 2u);
    Texts both = Days(source, {2026, 12, 18}, {2026, 12, 18});
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (Texts{"12/18 サーバーの変更", "12/18 私の変更"}));
    const std::vector<std::string> notices = source.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("新しい予定"), std::string::npos);
    // A delete of a file changed on disk is refused.
    folder.WriteBytes(".a.tmp", theirs + "\r\n");
    std::filesystem::rename(folder.Path(".a.tmp"), folder.Path("a.ics"));
    EXPECT_FALSE(source.Delete({Folder(), "a", ""}));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("a.ics")));
}

TEST_F(FolderSourceTest, ImportOneFilePerUidAndNeverTwice)
{
    // Three UIDs in four VEVENTs: "ny" is a series with one override, "a/b" cannot be a file name
    // because of its slash, and "there" is in the folder already under another title.
    const std::string file =
        Calendar(kNewYork +
                 Vevent("ny",
                        "DTSTART;TZID=Custom/NewYork:20261217T200000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:電話\r\n"
                        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nDESCRIPTION:x\r\nEND:VALARM\r\n") +
                 Vevent("ny",
                        "RECURRENCE-ID;TZID=Custom/NewYork:20261224T200000\r\n"
                        "DTSTART;TZID=Custom/NewYork:20261224T210000\r\nSUMMARY:電話 (遅め)\r\n") +
                 Vevent("a/b", "DTSTART;VALUE=DATE:20261220\r\nSUMMARY:旅行\r\nLOCATION:京都\r\n") +
                 Vevent("there", "DTSTART;VALUE=DATE:20261221\r\nSUMMARY:既存\r\n"));
    folder.WriteBytes("there.ics", Calendar(Vevent("there", "DTSTART;VALUE=DATE:20261221\r\nSUMMARY:元から\r\n")));
    CalendarFolderSource source({Folder(), "", true});
    ImportCounts counts = ImportIntoFolder(file, source);
    // Counted by UID, not by VEVENT: the series and its override are one.
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(ImportReport(counts), "2件を追加しました。1件は既にあるので飛ばしました。");
    // The UID that is a file name of its own; the other (a "/") a name of its own.
    EXPECT_TRUE(std::filesystem::exists(folder.Path("ny.ics")));
    EXPECT_EQ(NamesIn(Folder()).size(), 3u);
    // The override, 24 December 21:00 in New York, is 11:00 on the 25th here, which needs the zone
    // copied along with it. The third call falls on 1 January, outside the range. The event that
    // was there keeps its own title.
    EXPECT_EQ(Days(source, {2026, 12, 18}, {2026, 12, 25}),
              (Texts{"12/18 10:00-10:00 電話", "12/20 旅行", "12/21 元から", "12/25 11:00-11:00 電話 (遅め)"}));
    EXPECT_NE(folder.Read("ny.ics").find("BEGIN:VALARM"), std::string::npos);
    // "a/b" is skipped as well, so it is known by the UID inside its file and not by the file's
    // name.
    counts = ImportIntoFolder(file, source);
    EXPECT_EQ(counts.added, 0);
    EXPECT_EQ(counts.skipped, 3);
    EXPECT_TRUE(ImportIntoFolder("not a calendar", source).unreadable);

    // Into a source that keeps what the schedule file keeps: the title, the day, the text.
    TempFolder other;
    std::string path = other.Folder();
    path.pop_back();
    CalendarFolderSource plain({path, "", true});
    // The series becomes one entry on its first day as Tokyo sees it, the 18th. This folder starts
    // empty, so the third event is added here, and the report names each kind of loss once.
    counts = ImportAsAppointments(file, plain);
    EXPECT_EQ(counts.added, 3);
    EXPECT_EQ(ImportReport(counts),
              "3件を追加しました。入れられないため省いたもの: 時刻、繰り返し、通知 (VALARM)、"
              "繰り返しの変更、場所。");
    EXPECT_EQ(Days(plain, {2026, 12, 18}, {2026, 12, 21}), (Texts{"12/18 電話", "12/20 旅行", "12/21 既存"}));
}

// A file rewritten in place and replaced over and over while the folder is read again and
// again: each read shows it whole or names it, and never shows half of it.
TEST_F(FolderSourceTest, AFileChangingDuringTheRead)
{
    // Long enough for a read to meet the file half written. A cut inside the description would
    // also lose the SUMMARY after it.
    const std::string whole = Calendar(Vevent(
        "c", "DTSTART;VALUE=DATE:20261218\r\nDESCRIPTION:" + std::string(200000, 'x') + "\r\nSUMMARY:変わる\r\n"));
    folder.WriteBytes("c.ics", whole);
    CalendarFolderSource source({Folder(), "", false});
    std::atomic<bool> done = false;
    // Even rounds empty the file and write it again in place, so a reader can see it short; odd
    // rounds swap in a finished file by rename. The flag is tested only between rounds, so the
    // last round still leaves a whole file.
    std::thread writer([&] {
        for (int i = 0; !done; ++i) {
            if (i % 2 == 0) {
                std::ofstream out(folder.Path("c.ics"), std::ios::binary | std::ios::trunc);
                out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
            } else {
                folder.WriteBytes(".c.tmp", whole);
                std::filesystem::rename(folder.Path(".c.tmp"), folder.Path("c.ics"));
            }
        }
    });
    int shown = 0;
    for (int i = 0; i < 200; ++i) {
        source.Reload();
        std::vector<Event> events;
        source.Occurrences({2026, 12, 18}, {2026, 12, 18}, events);
        // No event is a valid outcome, since the read may have met a partial file. If one shows,
        // its note must have the full 200,000 characters.
        ASSERT_LE(events.size(), 1u);
        if (!events.empty()) {
            EXPECT_EQ(events[0].name, "変わる");
            EXPECT_EQ(events[0].note.size(), 200000u);
            ++shown;
        }
    }
    // The writer is joined before the last reload, so that this read finds a quiet, whole file and
    // must show it.
    done = true;
    writer.join();
    source.Reload();
    EXPECT_EQ(Days(source, {2026, 12, 18}, {2026, 12, 18}), (Texts{"12/18 変わる"}));
    // Without this the test would pass on a source that showed nothing during the whole loop.
    EXPECT_GT(shown, 0);
}

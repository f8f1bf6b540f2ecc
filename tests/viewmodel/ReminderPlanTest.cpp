// Which reminders are told at a moment, on time or late, once, and what is kept of them.
#include "support/LocalZone.h"
#include "support/TempFolder.h"
#include "viewmodel/ReminderPlan.h"
#include "viewmodel/ToldReminders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the rules for telling reminders against a fixed clock, so no test depends on when it
// runs. PlanReminders takes a window of reminders, the record of what was told and a moment, and
// gives the due ones and the next trigger. It does not change the record: the caller marks,
// snoozes and unsnoozes, and the next plan reflects that. The later tests cover the record itself:
// its text form, its limits, its file, and the wording of a notice.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kHour = 3600;

// Trigger and end are set independently, so a test can put a trigger after the event's end. The
// title and text repeat the uid, and the source is fixed, so two reminders differ in key by uid or
// recurrence id alone.
Reminder At(const std::string& uid, std::int64_t at, std::int64_t end, std::string recurrenceId = "")
{
    return {.key = {"/cal", uid, std::move(recurrenceId)},
            .at = at,
            .start = end - kHour,
            .end = end,
            .title = uid,
            .text = uid};
}

// Flattens the due list in the plan's own order, so one comparison checks selection, order and
// both marks.
std::vector<std::string> Uids(const ReminderPlan& plan)
{
    std::vector<std::string> uids;
    for (const DueReminder& d : plan.due)
        uids.push_back(d.reminder.key.uid + (d.late ? " late" : "") + (d.snoozed ? " snoozed" : ""));
    return uids;
}

}  // namespace

TEST(ReminderPlan, OnTimeLateGoneAndNext)
{
    ToldReminders told;
    // The same key and trigger as the "told" entry in the window below, which must therefore not
    // come up again.
    told.MarkTold(At("told", kNow - 10, kNow + kHour));
    const std::vector<Reminder> window = {
        At("soon", kNow + 600, kNow + kHour),
        At("now", kNow - 30, kNow + kHour),
        At("slept", kNow - 3 * kHour, kNow + kHour),             // its event still on: late
        At("over", kNow - 3 * kHour, kNow - kHour),              // its event ended: never
        At("edge", kNow - kOnTimeSeconds, kNow - 1),             // on time even though its event ended
        At("now", kNow - 30, kNow + kHour),                      // the same twice: once
        At("told", kNow - 10, kNow + kHour),                     // told before
        At("now", kNow - 30, kNow + kHour, "20270101T000000Z"),  // another occurrence: its own
        At("later", kNow + 2 * kHour, kNow + 3 * kHour),
    };
    const ReminderPlan plan = PlanReminders(window, told, kNow);
    // The order is not the window's: "slept" has the oldest trigger and comes first, though "now"
    // is listed before it. The second "now" is the occurrence with a recurrence id.
    EXPECT_EQ(Uids(plan), (std::vector<std::string>{"slept late", "edge", "now", "now"}));
    EXPECT_EQ(plan.next, kNow + 600);
    // The next trigger is 600 s away, yet the wait is cut to kLookAgainSeconds; a trigger 10 s
    // away, below, is nearer than that limit and is used as it is.
    EXPECT_EQ(NextLook(plan, kNow), kNow + kLookAgainSeconds);
    EXPECT_EQ(NextLook(PlanReminders({At("soon", kNow + 10, kNow + kHour)}, told, kNow), kNow), kNow + 10);
    EXPECT_EQ(NextLook(PlanReminders({}, told, kNow), kNow), kNow + kLookAgainSeconds);
}

TEST(ReminderPlan, AJumpOfTheClockTellsOnceLate)
{
    // Ten minutes before an event of four hours; the clock jumps three hours past the trigger.
    const std::int64_t start = kNow + 20 * 60;
    // The trigger is kNow + 600 and the end kNow + 15600. The jump lands on kNow + 11400, past the
    // trigger but before the end, so the reminder is late and not dropped.
    Reminder r = At("meeting", start - 600, start + 4 * kHour);
    ToldReminders told;
    const std::vector<Reminder> window = {r};
    ReminderPlan plan = PlanReminders(window, told, kNow);
    EXPECT_TRUE(plan.due.empty());
    EXPECT_EQ(plan.next, start - 600);

    const std::int64_t jumped = start - 600 + 3 * kHour;
    plan = PlanReminders(window, told, jumped);
    ASSERT_EQ(Uids(plan), std::vector<std::string>{"meeting late"});
    // Planning alone does not count as telling; without this mark the plan one second later would
    // hold the meeting again.
    told.MarkTold(plan.due[0].reminder);
    EXPECT_TRUE(PlanReminders(window, told, jumped + 1).due.empty());
    // Across a restart too.
    const ToldReminders again = ToldReminders::FromText(told.Text());
    EXPECT_TRUE(PlanReminders(window, again, jumped + 60).due.empty());
}

TEST(ReminderPlan, SnoozesComeBackOnce)
{
    const Reminder r = At("dentist", kNow - 30, kNow + kHour);
    ToldReminders told;
    told.MarkTold(r);
    told.Snooze(r, kNow + 300);
    told.Snooze(r, kNow + 3600);  // the last one asked counts
    ASSERT_EQ(told.Snoozed().size(), 1u);
    // The first snooze would be due at exactly this moment, so an empty plan shows that the second
    // replaced it.
    ReminderPlan plan = PlanReminders({r}, told, kNow + 300);
    EXPECT_TRUE(plan.due.empty());
    EXPECT_EQ(plan.next, kNow + 3600);
    plan = PlanReminders({r}, told, kNow + 3600);
    EXPECT_EQ(Uids(plan), std::vector<std::string>{"dentist snoozed"});
    // Removing the snooze leaves the told mark in place, so the original trigger, still in the
    // window, does not fire again.
    told.Unsnooze(r);
    EXPECT_TRUE(PlanReminders({r}, told, kNow + 3601).due.empty());
}

TEST(ToldReminders, TextRoundTripsAndSkipsWhatItCannotRead)
{
    ToldReminders told;
    // Tab, newline, carriage return and percent sign would break a format of tab-separated lines
    // unless they are escaped.
    Reminder odd = At("a\tb%c\nd", kNow, kNow + kHour, "r\r1");
    odd.key.source = "/home/u/カレンダー";
    odd.text = "一行目\n二行目\t%";
    odd.action = ReminderAction::Audio;
    odd.wholeDays = true;
    told.MarkTold(odd);
    told.MarkTold(At("plain", kNow + 5, kNow + 2 * kHour));
    told.Snooze(odd, kNow + 300);
    const std::string text = told.Text();

    const ToldReminders back =
        ToldReminders::FromText("garbage\ntold\tx\t/cal\tu\t\t1\nsnoozed\t1\t2\n" + text + "told\t5\t/cal\tu\t\t1x\n");
    EXPECT_EQ(back.Text(), text);
    EXPECT_EQ(back.ToldCount(), 2u);
    EXPECT_TRUE(back.IsTold(odd));
    ASSERT_EQ(back.Snoozed().size(), 1u);
    const Reminder& r = back.Snoozed()[0].reminder;
    EXPECT_EQ(r.key, odd.key);
    EXPECT_EQ(r.text, odd.text);
    EXPECT_EQ(r.action, ReminderAction::Audio);
    EXPECT_TRUE(r.wholeDays);
    EXPECT_EQ(back.Snoozed()[0].due, kNow + 300);
}

TEST(ToldReminders, BoundedByTheEventsEndAndACap)
{
    ToldReminders told;
    told.MarkTold(At("ended", kNow - 2 * kHour, kNow - 1));
    told.MarkTold(At("afterEnd", kNow + 60, kNow - 1));  // a trigger after the end keeps it until then
    told.MarkTold(At("on", kNow - 2 * kHour, kNow + kHour));
    told.Snooze(At("snoozedEnded", kNow - 2 * kHour, kNow - kHour), kNow - 10);
    told.Snooze(At("snoozedOn", kNow - 2 * kHour, kNow - kHour), kNow + 300);
    // Told entries stay until both end and trigger have passed. A snooze goes by its own time
    // instead: "snoozedOn" stays although its event ended an hour ago.
    told.Prune(kNow);
    EXPECT_FALSE(told.IsTold(At("ended", kNow - 2 * kHour, kNow - 1)));
    EXPECT_TRUE(told.IsTold(At("afterEnd", kNow + 60, kNow - 1)));
    EXPECT_TRUE(told.IsTold(At("on", kNow - 2 * kHour, kNow + kHour)));
    ASSERT_EQ(told.Snoozed().size(), 1u);
    EXPECT_EQ(told.Snoozed()[0].reminder.key.uid, "snoozedOn");

    ToldReminders many;
    // One more than the cap, each ending a second earlier than the one before. With a cap of 1000,
    // the last is u1000, ending at kNow + 1000 - 1000 = kNow, and it is the one dropped although
    // it is the newest.
    for (std::size_t i = 0; i <= ToldReminders::kMostTold; ++i)
        many.MarkTold(At("u" + std::to_string(i), kNow, kNow + 1000 - static_cast<std::int64_t>(i)));
    EXPECT_EQ(many.ToldCount(), ToldReminders::kMostTold);
    EXPECT_TRUE(many.IsTold(At("u0", kNow, kNow + 1000)));
    EXPECT_FALSE(many.IsTold(At("u1000", kNow, kNow)));  // the shortest to keep went
    // All snoozes share one due time and one end, so here the first one entered, s0, gives way.
    for (std::size_t i = 0; i <= ToldReminders::kMostSnoozed; ++i)
        many.Snooze(At("s" + std::to_string(i), kNow, kNow + kHour), kNow + 60);
    EXPECT_EQ(many.Snoozed().size(), ToldReminders::kMostSnoozed);
    EXPECT_EQ(many.Snoozed().front().reminder.key.uid, "s1");
}

TEST(ToldReminders, KeptInAFileOfItsOwn)
{
    TempFolder folder;
    const std::string path = folder.Path("Reminders.txt");
    // A file that does not exist reads as an empty record, as on a first start.
    EXPECT_EQ(ReadToldReminders(path).ToldCount(), 0u);
    ToldReminders told;
    told.MarkTold(At("x", kNow, kNow + kHour));
    ASSERT_TRUE(WriteToldReminders(path, told));
    EXPECT_TRUE(ReadToldReminders(path).IsTold(At("x", kNow, kNow + kHour)));
    // Writing does not create the folder; it reports failure through its result.
    EXPECT_FALSE(WriteToldReminders(folder.Path("missing/Reminders.txt"), told));
}

TEST(ReminderPlan, TheNoticesText)
{
    // Declared first so that the zone holds for the whole test; the expected 10:30 depends on it.
    const LocalZone zone("Asia/Tokyo");
    const std::int64_t start = 1'799'976'600;  // 2027-01-15 01:30 UTC, 10:30 in Tokyo
    Reminder r{.start = start, .end = start + kHour, .title = "歯医者", .text = "保険証を持つ"};
    const DateTriple day = LocalDayOf(start);
    EXPECT_EQ(day.year * 10000 + day.month * 100 + day.day, 20270115);
    // The body is empty where the text only repeats the title, and a whole-day event shows no
    // time.
    struct Case {
        bool wholeDays, late;
        const char* text;
        const char* summary;
        const char* body;
    } cases[] = {
        {false, false, "保険証を持つ", "1/15 10:30 歯医者", "保険証を持つ"},
        {false, true, "歯医者", "1/15 10:30 歯医者（遅れて通知）", ""},
        {true, false, "歯医者", "1/15 歯医者", ""},
    };
    for (const Case& c : cases) {
        r.wholeDays = c.wholeDays;
        r.text = c.text;
        const ReminderText text = TextOf({r, c.late, false});
        EXPECT_EQ(text.summary, c.summary);
        EXPECT_EQ(text.body, c.body);
    }
}

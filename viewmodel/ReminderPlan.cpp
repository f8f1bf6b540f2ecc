/*
 * Decides which reminders are due at a given moment and words their notifications. PlanReminders
 * goes through the snoozes and then the plain reminders, collecting the due ones and the earliest
 * time still ahead, from which NextLook gets the time of the next check. The record of what was
 * told is only read here, so the caller must update it, or the next call can give the same
 * reminder again.
 */
#include "viewmodel/ReminderPlan.h"

#include "viewmodel/ToldReminders.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

namespace {

constexpr const char* kLateMark = "（遅れて通知）";

std::tm LocalTime(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Whether a reminder triggered at `at` is told at `now`, and whether late.
bool Tellable(const Reminder& r, std::int64_t at, std::int64_t now, bool& late)
{
    if (at > now)
        return false;
    late = now - at > kOnTimeSeconds;
    // KeepUntil limits only late reminders: with a trigger at 1000, 1090 is still on time, while
    // 1091 is late and needs a KeepUntil after 1091.
    return !late || now < r.KeepUntil();
}

}  // namespace

ReminderPlan PlanReminders(const std::vector<Reminder>& reminders, const ToldReminders& told, std::int64_t now)
{
    ReminderPlan plan;
    std::set<std::string> seen;
    auto later = [&](std::int64_t at) {
        if (at > now && (plan.next == 0 || at < plan.next))
            plan.next = at;
    };
    // Snoozes go first, so a reminder due in both lists is given once, marked as snoozed.
    for (const SnoozedReminder& s : told.Snoozed()) {
        bool late = false;
        if (Tellable(s.reminder, s.due, now, late) && seen.insert(ReminderId(s.reminder)).second)
            plan.due.push_back({s.reminder, late, true});
        later(s.due);
    }
    for (const Reminder& r : reminders) {
        bool late = false;
        if (told.IsTold(r)) {
            continue;
        } else if (Tellable(r, r.at, now, late)) {
            if (seen.insert(ReminderId(r)).second)
                plan.due.push_back({r, late, false});
        }
        later(r.at);
    }
    // Sorts by the original trigger, not by when a snooze ran out.
    std::stable_sort(plan.due.begin(), plan.due.end(),
                     [](const DueReminder& a, const DueReminder& b) { return a.reminder.at < b.reminder.at; });
    return plan;
}

std::int64_t NextLook(const ReminderPlan& plan, std::int64_t now)
{
    const std::int64_t latest = now + kLookAgainSeconds;
    // At 1000, a next of 1010 gives 1010, while 0 (none) or 1040 gives 1015.
    return plan.next > now && plan.next < latest ? plan.next : latest;
}

ReminderText TextOf(const DueReminder& due)
{
    const Reminder& r = due.reminder;
    const std::tm start = LocalTime(r.start);
    char when[32];
    if (r.wholeDays)
        std::snprintf(when, sizeof when, "%d/%d", start.tm_mon + 1, start.tm_mday);
    else
        std::snprintf(when, sizeof when, "%d/%d %02d:%02d", start.tm_mon + 1, start.tm_mday, start.tm_hour,
                      start.tm_min);
    ReminderText text{std::string(when) + ' ' + r.title, {}};
    if (due.late)
        text.summary += kLateMark;
    if (r.text != r.title)
        text.body = r.text;
    return text;
}

DateTriple LocalDayOf(std::int64_t seconds)
{
    const std::tm local = LocalTime(seconds);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

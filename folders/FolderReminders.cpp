#include "folders/FolderReminders.h"

#include "folders/Alarms.h"
#include "folders/FolderSource.h"

#include <ctime>
#include <set>
#include <tuple>

namespace {

DateTriple LocalDay(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

void AddFolderReminders(const CalendarFolderSource& folder, std::int64_t from, std::int64_t to,
                        std::vector<Reminder>& out)
{
    // The occurrences that may have a trigger from..to: those that last into it (an alarm
    // after the start or the end) or begin up to kLongestAlarmLead after it.
    std::vector<Event> events;
    folder.Occurrences(LocalDay(from), LocalDay(to + kLongestAlarmLead), events);
    std::set<std::tuple<std::string, std::string>> seen;
    for (const Event& event : events) {
        if (event.key.Empty() || !seen.emplace(event.key.uid, event.key.recurrenceId).second)
            continue;
        const icalcomponent* component = folder.Component(event.key);
        const std::int64_t start = folder.StartOf(event.key);
        if (!component || start == -1)  // none; times before 1970 are negative
            continue;
        for (Reminder& reminder : RemindersOf(component, event.key, start, start + LengthOfEvent(component))) {
            if (reminder.at >= from && reminder.at <= to)
                out.push_back(std::move(reminder));
        }
    }
}

#pragma once
// The appointments as tests ask about them: through the store or a source, never its table.
// Texts are given as UTF-8 and compared as the store holds them.

#include "definitions/ScheduleStore.h"
#include "support/TempFolder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a store that never writes makes of the schedule file at `path`, today being the
// calendar's: the appointments in the file's order, what the read could not keep, the
// file's encoding and the notices.
struct ReadSchedule {
    std::vector<Event> entries;
    ScheduleReadLoss loss;
    cp932::FileEncoding encoding = cp932::FileEncoding::Cp932;
    std::vector<std::string> notices;
};

inline ReadSchedule ReadScheduleFile(const CCalendar& today, const std::string& path)
{
    ScheduleStore store(today, path, ScheduleWriteBack::Never);
    return {store.All(), store.ReadLoss(), store.FileEncoding(), store.TakeNotices()};
}

// The titles, as UTF-8.
inline std::vector<std::string> Titles(const std::vector<Event>& events)
{
    std::vector<std::string> titles;
    for (const Event& e : events)
        titles.push_back(e.name);
    return titles;
}

// The appointment titled `utf8Title` (the first of that title), or none.
inline std::optional<Event> Titled(const std::vector<Event>& events, std::string_view utf8Title)
{
    for (const Event& e : events) {
        if (e.name == utf8Title)
            return e;
    }
    return std::nullopt;
}

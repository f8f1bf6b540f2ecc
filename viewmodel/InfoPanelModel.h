#pragma once
// The texts around the grid exactly as the window shows them: the frame caption, the four
// information lines, the displayed day's events and the schedule list of the coming four
// weeks. Plain data.

#include "viewmodel/ViewOptions.h"
#include "viewmodel/ViewStyles.h"

#include <string>
#include <vector>

#include "definitions/DayFacts.h"

class CCalendar;
class DayQuery;

// A list holds at most this many rows; later rows are dropped.
inline constexpr int kListCapacity = 512;

struct EventRow {
    Event event;       // KindAlmanacDay to KindUserDay, KindSelectedDay with the 暦注 layer
    std::string text;  // the entry's name
};

struct ScheduleRow {
    int day = 0;          // day of month of the occurrence
    std::string dayText;  // "% 2d" of the day, the first column; "%d/%2d" in another month ("1/ 5")
    std::string
        name;  // "1月5日 月曜日 新年会": the whole date and the text (and the calendar), spoken and as the tooltip
    std::string text;  // the user day's name or the appointment's title, after its time when it has one
    Event event;       // KindUserDay or KindSchedule
};

struct InfoPanel {
    std::string header;                  // " %4d / %s%2d年%2d月": year, era name, era year, month
    std::string japanese;                // " %s年 %s": earthly branch of the year, traditional month name
    std::string oldDate;                 // " 旧 %2d月%2d日 %s", "閏" before a leap month's number, six-day label
    std::string oldDateKanshi;           // 暦注 layer: oldDate and the day's 干支; else empty
    std::string moon;                    // " 月齢:%1.1f" moon age at noon, then the phase text on a phase day
    std::vector<EventRow> events;        // holiday or extra holiday, almanac, (selected,) user days
    std::vector<ScheduleRow> schedules;  // by date from the displayed day, within a day by table index
};

// An appointment's title after its time when it has one ("10:00 歯医者"; "終日" for a whole
// day of a timed event that spans several).
std::string TimedTitle(const Event& event);

// A time as the time field shows it: "10:00", "10:00-11:30"; empty for none.
std::string TimeText(const std::optional<TimeSpan>& time);

// What the details of another calendar's event show below its title: its time ("10:00-11:30"
// or "終日"), its place, its calendar, then its description.
std::string CalendarEventDetails(const Event& event);

// "Tavrine [ %4d/%2d/%2d(%s) ]" of today, the main frame's caption.
std::string Caption(const CCalendar& calendar);

// " %4d / %s%2d年%2d月" of a displayed date from its facts: year, era name, era year, month.
std::string HeaderLine(const DayFacts& displayed);

// The event list of a day in the kinds' order (KindAlmanacDay to KindUserDay; the selected days too with the
// 暦注 layer) from its facts.
std::vector<EventRow> DayEvents(const DayFacts& facts, const ViewOptions& options = {});

// The four lines and both lists for the displayed date.
InfoPanel FillInfoPanel(const DayQuery& query, const DateTriple& displayed, const ViewOptions& options = {});

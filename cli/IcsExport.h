#pragma once
// tavrine-cal ics: the days of a range as one iCalendar file (RFC 5545), for the calendar
// programs people already use. The events are made and serialised with libical, which only
// IcsExport.cpp includes; the engine knows nothing of it.

#include "calendar/CivilDate.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DayQuery;

// What the export holds (--include), as bits.
enum IcsItem : unsigned {
    kIcsHoliday = 1u << 0,    // national, substitute and in-between holidays
    kIcsAlmanac = 1u << 1,    // almanac days (暦日.Def)
    kIcsUser = 1u << 2,       // the user's days (Usr.Def)
    kIcsSchedule = 1u << 3,   // appointments (Schedule.Def)
    kIcsRokuyo = 1u << 4,     // the six-day label of every day
    kIcsOld = 1u << 5,        // the old date of every day
    kIcsMoon = 1u << 6,       // the four principal phases of the moon
    kIcsSelected = 1u << 7,   // the selected days (暦注.Def)
    kIcsCalendars = 1u << 8,  // the events of the user's calendar folders, as they are there
};

struct IcsItemName {
    std::string_view name;
    IcsItem item;
};
// The words of --include, in the order of the help text.
inline constexpr std::array kIcsItemNames{
    IcsItemName{"holiday", kIcsHoliday},   IcsItemName{"almanac", kIcsAlmanac}, IcsItemName{"user", kIcsUser},
    IcsItemName{"schedule", kIcsSchedule}, IcsItemName{"rokuyo", kIcsRokuyo},   IcsItemName{"old", kIcsOld},
    IcsItemName{"selected", kIcsSelected}, IcsItemName{"moon", kIcsMoon},       IcsItemName{"calendars", kIcsCalendars},
};
inline constexpr unsigned kDefaultIcsItems = kIcsHoliday | kIcsAlmanac | kIcsUser | kIcsSchedule;

// The calendar's name (X-WR-CALNAME) unless told otherwise.
inline constexpr const char* kIcsCalendarName = "Tavrine";
// The last line of every calendar the export writes.
inline constexpr std::string_view kIcsCalendarEnd = "END:VCALENDAR\r\n";

// Where the export's text goes: the calendar's lines before its first event, each event's
// lines (BEGIN:VEVENT to END:VEVENT) with its UID, then kIcsCalendarEnd. False stops the export.
class IcsSink {
public:
    virtual ~IcsSink() = default;
    virtual bool Begin(std::string_view lines) = 0;
    virtual bool Event(std::string_view uid, std::string_view lines) = 0;
    virtual bool End(std::string_view lines) = 0;
};

struct IcsExportOptions {
    unsigned items = kDefaultIcsItems;
    std::time_t stamp = 0;                        // the time of the run: every DTSTAMP
    const char* calendarName = kIcsCalendarName;  // X-WR-CALNAME; nullptr for none
    // The last year whose holidays are announced; a holiday of a later year has "予定" as the
    // first line of its DESCRIPTION. 0: none is marked.
    int announcedThrough = 0;
    // kIcsCalendars: the components of the calendar folders' events, each with its UID (its
    // VTIMEZONEs with their TZID), written as they are after the days' events.
    std::vector<std::pair<std::string, std::string>> calendarEvents{};
};

// Gives the calendar of the days from..to to the sink: the calendar's own lines, then each
// day's events, each serialised and freed as it is made. Each day is asked about as the
// displayed date, as the dump does.
void ExportIcs(const DayQuery& query, const DateTriple& from, const DateTriple& to, const IcsExportOptions& options,
               IcsSink& sink);

// ExportIcs to out, with the default name and no marks. Stops at the first write that fails;
// the caller finds it with ferror.
void WriteIcs(const DayQuery& query, const DateTriple& from, const DateTriple& to, unsigned items, std::time_t stamp,
              std::FILE* out, std::vector<std::pair<std::string, std::string>> calendarEvents = {});

// A UID as the export makes them: "YYYYMMDD-", 16 lower-case hex digits, "@tavrine".
bool IsIcsUid(std::string_view text);

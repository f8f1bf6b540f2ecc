#pragma once
// Copying an iCalendar file's events into a calendar: into a folder one file for each UID, as
// the file holds it; into a source without times (the schedule file) what it can hold.

#include "folders/FolderSource.h"

#include <string>
#include <vector>

struct ImportCounts {
    int added = 0;
    int skipped = 0;  // their UID was there already
    int refused = 0;  // the source would not take them (a past date, a full table)
    // What the events held that the source cannot hold, each named once (UTF-8): "時刻",
    // "繰り返し", ...
    std::vector<std::string> leftOut;
    bool unreadable = false;  // the text is no iCalendar with a VEVENT
};

// The events of `text` into the folder, each UID's VEVENTs (and the VTIMEZONEs they name) in a
// new file of its own; a UID the folder holds is skipped.
ImportCounts ImportIntoFolder(const std::string& text, CalendarFolderSource& folder);

// Each event of `text` as a new appointment of the source on its first day: its title and its
// description; its time, repetition, place and alarms are left out and named.
ImportCounts ImportAsAppointments(const std::string& text, AppointmentSource& source);

// "2件を追加し、1件は既にあるので飛ばしました。" and what was left out (UTF-8).
std::string ImportReport(const ImportCounts& counts);

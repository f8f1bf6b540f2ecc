#pragma once
// The rows of 予定一覧 and of 検索…: every appointment, the archived ones apart, and for the
// search the days' events of two years, each with its whole date. Plain data.

#include "definitions/Event.h"

#include <string>
#include <vector>

class DayQuery;

struct AppointmentListRow {
    Event event;
    bool archived = false;  // from ScheduleArchive.Def: shown, never changed
    std::string date;       // "2009/06/20(土)"
    std::string firstLine;  // the body's first line
    std::string name;       // "2009年6月20日 土曜日 会議": what a screen reader says
};

// The appointments and the archived ones, by date; within a day in their sources' order.
std::vector<AppointmentListRow> AppointmentRows(const std::vector<Event>& appointments,
                                                const std::vector<Event>& archived = {});

// The holidays, almanac days, selected days and user days of the years from `year` on, as the
// window shows each day, by date.
std::vector<AppointmentListRow> DayEventRows(const DayQuery& query, int year, int years);

// The rows of both lists as one, by date; a day's events before its appointments.
std::vector<AppointmentListRow> Merged(std::vector<AppointmentListRow> days,
                                       std::vector<AppointmentListRow> appointments);

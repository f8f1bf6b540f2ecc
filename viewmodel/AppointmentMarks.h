#pragma once
// The appointment mark of the grid and the week row: a day with appointments carries their
// titles (the mark and its tooltip) and says 「予定 N件」 after its spoken name, which first adds
// the day's almanac days (冬至) and a holiday the displayed year's names leave out (one of the
// next or the last year).

#include "viewmodel/DayGridModel.h"

class DayQuery;

// Marks the cells of both whose day has an appointment. Runs after every other step that
// names a cell.
void MarkAppointments(DayGrid& grid, WeekRow& week, const DayQuery& query, const DateTriple& displayed);

// What the mark adds to a spoken name: " 予定 N件"; empty for no appointment.
std::string AppointmentCount(std::size_t count);

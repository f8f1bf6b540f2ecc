#pragma once
// What a screen reader says for a day cell: "12月15日 火曜日 今日 大安", with the month before
// or after, the holiday and the displayed-day mark where they apply; a week cell also names
// the selected days its mark stands for ("… 先負 天赦日").

#include "viewmodel/DayGridModel.h"

#include <string>

class CCalendar;

// "1月5日 月曜日": a date's month, day and weekday, as every spoken name begins.
std::string DateWithWeekday(const DateTriple& date);

// seen: the store as the day query has seen it for the displayed date.
std::string DayCellName(const CCalendar& seen, const DateTriple& displayed, const DayCell& cell);

// A week cell of week mode, in the same words, then the selected days that mark it.
std::string WeekCellName(const CCalendar& seen, const WeekCell& cell);

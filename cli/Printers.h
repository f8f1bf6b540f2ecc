#pragma once
// What tavrine-cal writes: the month grid, the information panel and the JSON Lines dump, in
// UTF-8, from the view model of the window.

#include "calendar/CivilDate.h"

#include <cstdio>
#include <vector>

class DayQuery;
struct DayCondition;

// The grid of the displayed date's month with its today mark, then the month's holidays and
// almanac days by date.
void PrintMonth(const DayQuery& query, const DateTriple& displayed, bool color, std::FILE* out);

// The twelve months of the year, three across as cal lays them out, each with the month
// grid's cells and today mark; the other months' days are left blank.
void PrintYear(const DayQuery& query, int year, bool color, std::FILE* out);

// The month before today's, today's and the one after, side by side as PrintYear lays them
// out; a month outside the calendar's years is left out.
void PrintThreeMonths(const DayQuery& query, const DateTriple& today, bool color, std::FILE* out);

// The header, the three information lines and both lists of the displayed date.
void PrintDay(const DayQuery& query, const DateTriple& displayed, bool color, std::FILE* out);

// One JSON object per day from `from` to `to`, each day asked about as the displayed date.
void PrintDump(const DayQuery& query, const DateTriple& from, const DateTriple& to, std::FILE* out);

// The days from `from` to `to` on which every condition holds, one a line: "2026-01-11(日) 大安
// 一粒万倍日", the date, its weekday and what satisfied each condition but a weekday; with
// `json` one object a line with the date, the weekday and what satisfied each condition.
void PrintFind(const DayQuery& query, const DateTriple& from, const DateTriple& to,
               const std::vector<DayCondition>& conditions, bool json, std::FILE* out);

// The day's notice of each day from today on, `days` of them within the calendar's years (the
// days with nothing to tell left out): the title, then each item on its own line after two
// blanks; with `json` one object a line with the date, the title and the items.
void PrintAgenda(const DayQuery& query, const DateTriple& today, int days, bool json, std::FILE* out);

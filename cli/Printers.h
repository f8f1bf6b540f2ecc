#pragma once
// What tavrine-cal writes: the month grid, the information panel and the JSON Lines dump, in
// UTF-8, from the view model of the window.

#include "calendar/CivilDate.h"

#include <cstdio>

class CTavrineDoc;

// The grid of the displayed month with its today mark, then the month's holidays and almanac
// days by date.
void PrintMonth(const CTavrineDoc& doc, bool color, std::FILE* out);

// The header, the three information lines and both lists of the displayed date.
void PrintDay(const CTavrineDoc& doc, bool color, std::FILE* out);

// One JSON object per day, displaying each day in turn from `from` to `to`.
void PrintDump(CTavrineDoc& doc, const DateTriple& from, const DateTriple& to, std::FILE* out);

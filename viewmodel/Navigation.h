#pragma once
// The dates the navigation commands move to, from the displayed date.

#include "calendar/CivilDate.h"

// The date a navigation command gives from (year, month, day); false for a command that is
// not a plain move (today and the dialogs are not).
bool NavigateDate(int command, const DateTriple& from, DateTriple& to);

// The typed distance: amount units of "日前", "日後", "週前", "週後", "月前", "月後", "年前" or
// "年後" from a date, normalised; false for any other unit text.
bool MoveByDistance(const DateTriple& from, int amount, const char* unit, DateTriple& to);

// Whether a unit text is one of the eight that MoveByDistance takes.
bool IsDistanceUnit(const char* unit);

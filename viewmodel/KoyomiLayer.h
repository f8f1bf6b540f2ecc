#pragma once
// The 暦注 layer of the window: what it adds to the panel and the week row when the user shows
// it.

#include "viewmodel/DayGridModel.h"

#include <string>
#include <string_view>

class DayQuery;
struct DayFacts;
struct Event;

// An old-date line with the day's 干支 after its six-day label: " 旧 11月 7日 大安 甲子".
std::string KanshiOldDateLine(const std::string& oldDate, int kanshi);

// The one-character mark of a selected day that marks its week cell ("天" for 天赦日, "万" for
// 一粒万倍日); empty for any other event.
std::string_view WeekMarkOf(const Event& event);

// The week row with the layer: each cell whose day has a marking selected day gets their names
// (and so its spoken name) and the first one's mark.
void MarkWeek(WeekRow& week, const DayQuery& query, const DateTriple& displayed);

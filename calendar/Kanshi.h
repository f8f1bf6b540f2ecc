#pragma once
// The sexagenary cycle of days (干支) and the solar months (節月), by which the almanac's
// selected days are counted.

#include "CivilDate.h"

#include <cstdint>
#include <string>
#include <string_view>

class CYearTables;

namespace kanshinames {

// The bytes of one of their characters in UTF-8.
inline constexpr std::size_t kNameBytes = 3;
inline constexpr std::string_view kStems{"甲乙丙丁戊己庚辛壬癸"};
inline constexpr std::string_view kBranches{"子丑寅卯辰巳午未申酉戌亥"};
static_assert(kStems.size() == 10 * kNameBytes && kBranches.size() == 12 * kNameBytes);

}  // namespace kanshinames

inline constexpr int kKanshiCycle = 60;

// The day's place in the cycle: 0 甲子 .. 59 癸亥; its stem is the place mod 10, its branch
// the place mod 12. 1970-01-01 is 辛巳 (place 17).
constexpr int KanshiOf(const DateTriple& date)
{
    const std::int64_t place = (DayNumber(date) + 17) % kKanshiCycle;
    return static_cast<int>(place < 0 ? place + kKanshiCycle : place);
}

// Heavenly stem 0 (甲) .. 9 (癸); empty outside.
constexpr std::string_view StemName(int index)
{
    return index >= 0 && index < 10
               ? kanshinames::kStems.substr(kanshinames::kNameBytes * static_cast<std::size_t>(index),
                                            kanshinames::kNameBytes)
               : std::string_view{};
}
// Earthly branch 0 (子) .. 11 (亥); empty outside.
constexpr std::string_view BranchName(int index)
{
    return index >= 0 && index < 12
               ? kanshinames::kBranches.substr(kanshinames::kNameBytes * static_cast<std::size_t>(index),
                                               kanshinames::kNameBytes)
               : std::string_view{};
}
// "甲子" .. "癸亥" of a place 0..59; empty outside.
std::string KanshiName(int place);

// The solar month the date lies in, as the branch of its name: 2 寅月 from the day of 立春,
// 3 卯月 from 啓蟄, … 0 子月 from 大雪, 1 丑月 from 小寒. A month begins on the day its term
// falls on in the tables (corrections included). -1 when the tables do not reach the date;
// they reach every date of their year and the weeks around it.
int SolarMonthOf(const CYearTables& tables, const DateTriple& date);

// The tables' 36 solar months (the first begins on entry 0 of the solar terms, 小寒 of the
// year before) by the day number each begins on.
inline constexpr int kSolarMonthCount = 36;
// SolarMonthOf the day (a DayNumber), given startOf(m), the day month m begins on.
template <class StartOf>
int SolarMonthBy(StartOf startOf, std::int64_t day)
{
    // The last month begun on or before the day, by halving.
    if (startOf(0) > day)
        return -1;
    int below = 0, above = kSolarMonthCount;  // the month lies in [below, above)
    while (above - below > 1) {
        const int middle = (below + above) / 2;
        if (startOf(middle) > day)
            above = middle;
        else
            below = middle;
    }
    if (below == kSolarMonthCount - 1)
        return -1;  // the last month's end lies beyond the tables
    return (1 + below) % 12;
}

#pragma once
// The fixed name tables of the calendar view. A table of names of equal byte width is one
// literal, so a name is a slice of it.

#include "calendar/Kanshi.h"

#include <string_view>

namespace viewnames {

inline constexpr std::string_view kWeekdays{"日月火水木金土"};
inline constexpr std::string_view kRokuyo{"先勝友引先負仏滅大安赤口"};
// Two-character names padded with one blank on each side.
inline constexpr std::string_view kMonths[] = {" 睦月 ", " 如月 ", " 弥生 ", " 卯月 ", " 皐月 ", "水無月",
                                               " 文月 ", " 葉月 ", " 長月 ", "神無月", " 霜月 ", " 師走 "};

static_assert(kWeekdays.size() == 7 * 3 && kRokuyo.size() == 6 * 6);

// Entry `index` of a table of `count` names; empty outside 0..count-1.
constexpr std::string_view Slice(std::string_view table, int count, int index)
{
    if (index < 0 || index >= count)
        return {};
    const std::size_t width = table.size() / static_cast<std::size_t>(count);
    return table.substr(width * static_cast<std::size_t>(index), width);
}

}  // namespace viewnames

// 0 Sunday .. 6 Saturday.
constexpr std::string_view WeekdayName(int weekday)
{
    return viewnames::Slice(viewnames::kWeekdays, 7, weekday);
}
// Six-day label of RokuyoIndex 0..5; empty for -1.
constexpr std::string_view RokuyoName(int index)
{
    return viewnames::Slice(viewnames::kRokuyo, 6, index);
}
// Traditional month name of month 1..12, six columns wide.
constexpr std::string_view MonthName(int month)
{
    return month >= 1 && month <= 12 ? viewnames::kMonths[month - 1] : std::string_view{};
}

// Column captions of the two lists.
inline constexpr std::string_view kEventListCaption{"当 日 の 出 来 事"};
inline constexpr std::string_view kScheduleDayCaption{"日"};
inline constexpr std::string_view kScheduleListCaption{"ス ケ ジ ュ ー ル"};

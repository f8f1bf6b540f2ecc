#pragma once
// The fixed name tables of the calendar view as CP932 text. Each table is one literal of
// names of equal byte width, so a name is a slice of it.

#include "calendar/Kanshi.h"
#include "io/Cp932.h"

#include <string_view>

namespace viewnames {

inline constexpr Cp932Literal kWeekdays{"日月火水木金土"};
inline constexpr Cp932Literal kRokuyo{"先勝友引先負仏滅大安赤口"};
// Two-character names padded with one blank on each side.
inline constexpr Cp932Literal kMonths{
    " 睦月 "
    " 如月 "
    " 弥生 "
    " 卯月 "
    " 皐月 "
    "水無月"
    " 文月 "
    " 葉月 "
    " 長月 "
    "神無月"
    " 霜月 "
    " 師走 "};

static_assert(kWeekdays.size() == 7 * 2 && kRokuyo.size() == 6 * 4);
static_assert(kMonths.size() == 12 * 6);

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
// Traditional month name of month 1..12, six bytes.
constexpr std::string_view MonthName(int month)
{
    return viewnames::Slice(viewnames::kMonths, 12, month - 1);
}

// Column captions of the two lists.
inline constexpr Cp932Literal kEventListCaption{"当 日 の 出 来 事"};
inline constexpr Cp932Literal kScheduleDayCaption{"日"};
inline constexpr Cp932Literal kScheduleListCaption{"ス ケ ジ ュ ー ル"};

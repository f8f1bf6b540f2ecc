#pragma once
// Names the holiday rules give the extra holidays they derive.

#include <string_view>

inline constexpr std::string_view kInBetweenHolidayName{"国民の休日（三連休）"};
inline constexpr std::string_view kSubstituteHolidayName{"振り替え休日"};

// Whether an extra holiday is an in-between day (otherwise a substitute), told by its name.
inline bool IsInBetweenHoliday(std::string_view extraHolidayName)
{
    return extraHolidayName == kInBetweenHolidayName;
}

#pragma once
// Names the holiday rules give the extra holidays they derive.

#include "io/Cp932.h"

inline constexpr Cp932Literal kInBetweenHolidayName{"国民の休日（三連休）"};
inline constexpr Cp932Literal kSubstituteHolidayName{"振り替え休日"};

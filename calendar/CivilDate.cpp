#include "CivilDate.h"

#include <cmath>
#include <cstdint>

double JulianDay(int year, int month, int day)
{
    double a = std::floor((year + 4715) * 365.25);
    a = std::floor(a + 31 * month + day);
    double g = std::floor((std::floor((year - 1601) * 0.01) + 1) * 0.75);
    double b = a - g;
    if (month < 3)
        return b - 1137.5;
    return b - std::floor(0.4 * month + 1.2) + IsLeapYear(year) - 1138.5;
}

void NormalizeDate(int& year, int& month, int& day)
{
    if (IsValidDate(year, month, day))
        return;  // most are, and stay as they are
    const CivilDay date = CivilFromDays(DayNumber(year, month, day));
    year = static_cast<int>(date.year);
    month = date.month;
    day = date.day;
}

int DayOfWeek(int year, int month, int day)
{
    // For months 0..14 the Julian day is the day number plus 2440587.5 (the day enters both
    // linearly): where it is positive, the count below is a whole day number.
    if (const std::int64_t julian = DayNumber(year, month, day) + 2440587; month >= 0 && month <= 14 && julian >= 0)
        return static_cast<int>((julian + 2) % 7);
    return static_cast<int>(static_cast<std::int64_t>(JulianDay(year, month, day) + 2) % 7);
}

#include "CivilDate.h"

#include <cmath>
#include <cstdint>

int IsLeapYear(int year)
{
    if (year % 400 == 0)
        return 1;
    if (year % 100 != 0)
        return year % 4 == 0 ? 1 : 0;
    return 0;
}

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
    while (month > 12) {
        ++year;
        month -= 12;
    }
    while (month <= 0) {
        --year;
        month += 12;
    }
    while (day > MonthDays[IsLeapYear(year)][month - 1]) {
        day -= MonthDays[IsLeapYear(year)][month - 1];
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    while (day <= 0) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day += MonthDays[IsLeapYear(year)][month - 1];
    }
}

int CompareDates(int y1, int m1, int d1, int y2, int m2, int d2)
{
    NormalizeDate(y1, m1, d1);
    NormalizeDate(y2, m2, d2);
    if (y1 != y2)
        return y1 < y2 ? 1 : -1;
    if (m1 != m2)
        return m1 < m2 ? 1 : -1;
    if (d1 != d2)
        return d1 < d2 ? 1 : -1;
    return 0;
}

int DayOfWeek(int year, int month, int day)
{
    return static_cast<int>(static_cast<std::int64_t>(JulianDay(year, month, day) + 2) % 7);
}

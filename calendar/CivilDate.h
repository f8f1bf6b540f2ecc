#pragma once
// Proleptic Gregorian civil dates: leap years, month lengths, Julian day, day numbers,
// normalisation, ordering and weekday. Pure functions; triples outside their range are accepted
// as stated.

#include <cstdint>

struct DateTriple {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The years the calendar computes: its tables, the displayed date and today.
inline constexpr int kFirstCalendarYear = 1600;
inline constexpr int kLastCalendarYear = 2999;

// A week of notice is this many days.
inline constexpr int kDaysPerWeek = 7;

// 1 for a leap year, else 0.
constexpr int IsLeapYear(int year)
{
    if (year % 400 == 0)
        return 1;
    if (year % 100 != 0)
        return year % 4 == 0 ? 1 : 0;
    return 0;
}

// Days in a month 1..12 of the year.
constexpr int DaysInMonth(int year, int month)
{
    constexpr int kLengths[2][12] = {
        {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
        {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    };
    return kLengths[IsLeapYear(year)][month - 1];
}

// A real date: a month 1..12 and a day within it (any year).
constexpr bool IsValidDate(int year, int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}
// Julian day at 0h of the day; months 0..14 and any day are accepted (the day enters linearly).
double JulianDay(int year, int month, int day);
// Days from 1970-01-01 to a valid date (negative before it), and back: the civil-from-days
// algorithms over 400-year eras, exact for every int year.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;  // [0, 399]
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDay {
    std::int64_t year;
    int month;
    int day;
};

constexpr CivilDay CivilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;  // [0, 146096]
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // [0, 399]
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;  // March = 0 .. February = 11
    const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// The day number of any triple: months carry into years and the day enters linearly.
constexpr std::int64_t DayNumber(std::int64_t year, std::int64_t month, std::int64_t day)
{
    const std::int64_t monthIndex = month - 1;
    const std::int64_t carry = (monthIndex >= 0 ? monthIndex : monthIndex - 11) / 12;
    return DaysFromCivil(year + carry, static_cast<int>(monthIndex - carry * 12 + 1), 1) + day - 1;
}

// Dates are ordered and compared by their day numbers.
constexpr std::int64_t DayNumber(const DateTriple& date)
{
    return DayNumber(date.year, date.month, date.day);
}

// Rewrites the triple as a valid date, carrying months and days into month and year.
void NormalizeDate(int& year, int& month, int& day);
// 0 Sunday .. 6 Saturday; overflowing days land on the right weekday.
int DayOfWeek(int year, int month, int day);

constexpr bool IsValidDate(const DateTriple& date)
{
    return IsValidDate(date.year, date.month, date.day);
}

// A valid date within the calendar's years.
constexpr bool IsCalendarDate(const DateTriple& date)
{
    return date.year >= kFirstCalendarYear && date.year <= kLastCalendarYear && IsValidDate(date);
}

inline void NormalizeDate(DateTriple& date)
{
    NormalizeDate(date.year, date.month, date.day);
}

// The date n days after (before, for negative n) a date, normalised.
inline DateTriple AddDays(DateTriple date, int n)
{
    date.day += n;
    NormalizeDate(date);
    return date;
}

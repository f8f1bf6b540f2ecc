#pragma once
// Proleptic Gregorian civil dates: leap years, month lengths, Julian day, normalisation,
// ordering and weekday. Pure functions; triples outside their range are accepted as stated.

struct DateTriple {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Month lengths, indexed [IsLeapYear(year)][month - 1].
inline constexpr int MonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

int IsLeapYear(int year);
// Julian day at 0h of the day; months 0..14 and any day are accepted (the day enters linearly).
double JulianDay(int year, int month, int day);
// Rewrites the triple as a valid date, carrying months and days into month and year.
void NormalizeDate(int& year, int& month, int& day);
// 1 when the first date is earlier, -1 when it is later, 0 for the same day (both normalised).
int CompareDates(int y1, int m1, int d1, int y2, int m2, int d2);
// 0 Sunday .. 6 Saturday; overflowing days land on the right weekday.
int DayOfWeek(int year, int month, int day);

inline void NormalizeDate(DateTriple& date)
{
    NormalizeDate(date.year, date.month, date.day);
}

inline int CompareDates(const DateTriple& a, const DateTriple& b)
{
    return CompareDates(a.year, a.month, a.day, b.year, b.month, b.day);
}

// The date n days after (before, for negative n) a date, normalised.
inline DateTriple AddDays(DateTriple date, int n)
{
    date.day += n;
    NormalizeDate(date);
    return date;
}

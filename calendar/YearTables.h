#pragma once
// The astronomical tables of one computed year: solar terms, new moons, the lunisolar month
// numbers, and the old-calendar date, six-day label and moon age derived from them.

#include "CivilDate.h"
#include "Longitude.h"

// Dates as three parallel arrays of years, months and days.
template <int N>
struct DateTable {
    int years[N];
    int months[N];
    int days[N];

    DateTriple At(int i) const { return {years[i], months[i], days[i]}; }
    void Set(int i, const DateTriple& d)
    {
        years[i] = d.year;
        months[i] = d.month;
        days[i] = d.day;
    }
};

class CYearTables {
public:
    static constexpr int kSolarTermCount = 72;
    static constexpr int kNewMoonCount = 36;
    static constexpr int kUnsetMonth = 99;

    static double SunLongitude(int y, int m, int d, int h, int mi, int s) { return ::SunLongitude(y, m, d, h, mi, s); }
    static double MoonLongitude(int y, int m, int d, int h, int mi, int s) { return ::MoonLongitude(y, m, d, h, mi, s); }

    // Solar terms from the 285-degree day of January of year - 1, every 15 degrees, 72 entries.
    void BuildSolarTerms(int year);
    // 36 new-moon days from 1 January of year - 1.
    void BuildNewMoons(int year);
    // Month and day in m_year on which the sun reaches the longitude; month 13 is January of
    // the next year. Needs BuildSolarTerms for m_year.
    void DateOfSunLongitude(double degrees, int& month, int& day) const;

    // Numbers the lunations of m_newMoonDates for m_year; an inconsistent table is fatal.
    void NumberLunarMonths();
    // Sets m_oldMonth and m_oldDay for a date of m_year or the weeks around it.
    void ConvertToOldDate(int year, int month, int day);
    // Six-day label 0..5 of m_oldMonth/m_oldDay, -1 when m_oldMonth is not a month.
    int RokuyoIndex() const;

    // 0, 90, 180 or 270 when that elongation of the moon is reached during the day, else -1.
    int MoonPhaseOfDay(int year, int month, int day) const;
    // Moon age at local noon; also kept in m_moonAge. Needs the tables of the date's year.
    double MoonAgeOfDay(int year, int month, int day);

    int m_year = -1;                                  // the computed (displayed) year
    double m_moonAge = 0;                             // moon age of the last MoonAgeOfDay
    DateTable<kSolarTermCount> m_solarTermDates{};    // entry k: longitude (285 + 15k) mod 360
    DateTable<kNewMoonCount> m_newMoonDates{};        // entry n: first day of lunation n
    int m_lunarMonthNumbers[kNewMoonCount]{};         // 11..26, negative for a leap month, 99 unset
    int m_oldMonth = 0;                               // 1..12, negative for a leap month
    int m_oldDay = 0;                                 // 1 on the new-moon day

private:
    // Lunation in which the date lies, searching upward from the entry `from`.
    int LunationOf(const DateTriple& date, int from) const;
    bool LiesIn(const DateTriple& date, int lunation) const;
    // Hour and minute at which the minute scan finds the new moon of that day.
    static void NewMoonInstant(const DateTriple& day, int& hour, int& minute);
    static double AgeFrom(const DateTriple& date, const DateTriple& newMoonDay);
};

#pragma once
// The astronomical tables of one computed year: solar terms, new moons, the lunisolar month
// numbers, and the old-calendar date, six-day label and moon age derived from them.

#include "CivilDate.h"
#include "Longitude.h"
#include "SkyCorrections.h"
#include "SkyTables.h"

#include <cstdint>

// A date of the old (lunisolar) calendar: month 1..12, negative for a leap month, 0 for a date
// that meets no numbered lunation; day 1 on the new-moon day.
struct OldDate {
    int month = 0;
    int day = 0;

    bool Leap() const { return month < 0; }
    int MonthNumber() const { return month < 0 ? -month : month; }
    friend constexpr bool operator==(const OldDate&, const OldDate&) = default;
};

// Six-day label 0..5 of an old date, -1 when its month is not a month.
int RokuyoOf(const OldDate& date);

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

// Who decides the day of a solar term or principal moon phase.
enum class SkyDays : std::uint8_t {
    Corrected,  // the table of corrections where it holds the event, the series elsewhere
    Series,     // the series alone: what the table corrects
};

// Where the corrected sky of the calendar's years comes from.
enum class SkySource : std::uint8_t {
    Tables,  // the data made at build time (SkyTables.h) where it holds the year or day
    Live,    // the series, always: what the data must equal
};

class CYearTables {
public:
    CYearTables() = default;
    explicit CYearTables(SkyDays days, SkySource source = SkySource::Tables)
        : m_skyDays(days), m_tables(days == SkyDays::Corrected && source == SkySource::Tables ? SkyTables() : nullptr)
    {
    }

    static constexpr int kSolarTermCount = 72;
    static constexpr int kNewMoonCount = 36;
    static constexpr int kUnsetMonth = 99;

    static double SunLongitude(int y, int m, int d, int h, int mi, int s) { return ::SunLongitude(y, m, d, h, mi, s); }
    static double MoonLongitude(int y, int m, int d, int h, int mi, int s)
    {
        return ::MoonLongitude(y, m, d, h, mi, s);
    }

    // The tables of a year: m_year, solar terms, new moons and the numbers of the lunations.
    void BuildYear(int year);
    // The builds, DateOfSunLongitude and MoonPhaseOfDay give an event that the table of
    // corrections holds the table's day (SkyDays::Corrected), any other the series' day.

    // Solar terms from the 285-degree day of January of year - 1, every 15 degrees, 72 entries.
    void BuildSolarTerms(int year);
    // 36 new-moon days from 1 January of year - 1.
    void BuildNewMoons(int year);
    // Month and day in m_year on which the sun reaches the longitude; month 13 is January of
    // the next year. A multiple of 15 degrees is a solar term. Needs BuildSolarTerms for m_year.
    void DateOfSunLongitude(double degrees, int& month, int& day) const;

    // Numbers the lunations of m_newMoonDates for m_year; an inconsistent table is fatal.
    void NumberLunarMonths();
    // The old date of a date of m_year or the weeks around it.
    OldDate OldDateOf(const DateTriple& date) const;
    // OldDateOf the date into m_oldMonth and m_oldDay.
    void ConvertToOldDate(int year, int month, int day);
    // RokuyoOf m_oldMonth/m_oldDay.
    int RokuyoIndex() const;

    // 0, 90, 180 or 270 when that elongation of the moon is reached during the day, else -1.
    int MoonPhaseOfDay(int year, int month, int day) const;
    // MoonPhaseOfDay of the day with that DayNumber.
    int MoonPhaseOn(std::int64_t dayNumber) const;
    // Moon age at local noon, from the new-moon minute the series give on the table's day.
    // Needs the tables of the date's year.
    double MoonAgeAt(const DateTriple& date) const;
    // MoonAgeAt the date, also kept in m_moonAge.
    double MoonAgeOfDay(int year, int month, int day);
    // Minute of the day, hours counted on past 23, at which the new moon of entry n is taken:
    // the first minute from 0h at which sun minus moon lies within 0.1 degree. Searched once
    // per built table, then kept.
    int NewMoonMinute(int n) const;
    // Whether the tables of m_year came from the data (the series were not evaluated).
    bool FromTables() const { return m_yearData != nullptr; }

    int m_year = -1;                                // the computed (displayed) year
    double m_moonAge = 0;                           // moon age of the last MoonAgeOfDay
    DateTable<kSolarTermCount> m_solarTermDates{};  // entry k: longitude (285 + 15k) mod 360
    DateTable<kNewMoonCount> m_newMoonDates{};      // entry n: first day of lunation n
    int m_lunarMonthNumbers[kNewMoonCount]{};       // 11..26, negative for a leap month, 99 unset
    int m_oldMonth = 0;                             // 1..12, negative for a leap month
    int m_oldDay = 0;                               // 1 on the new-moon day

private:
    // No day has this number: a slot or a kept minute that holds nothing yet.
    static constexpr std::int64_t kNoDay = INT64_MIN;

    // Values of a pure function of the day, kept by the day's number (DayNumber), so that a
    // step that needs the value of the day another step computed finds it. Never stale.
    template <int N>
    class DayMemo {
    public:
        template <class Compute>
        double Get(std::int64_t day, Compute compute)
        {
            Slot& slot = m_slots[static_cast<std::uint64_t>(day) % N];
            if (slot.day != day) {
                slot.value = compute();
                slot.day = day;
            }
            return slot.value;
        }

    private:
        struct Slot {
            std::int64_t day = kNoDay;
            double value = 0;
        };
        Slot m_slots[N];
    };
    // The three years of a computed year's tables fit without two days sharing a slot, and
    // the next year's tables find the two years they share with the last.
    static constexpr int kMemoDays = 2048;

    // The DayNumbers of m_newMoonDates, as the builds and NumberLunarMonths leave them.
    void KeepNewMoonDays();
    // Lunation in which the date lies, searching upward from the entry `from`.
    int LunationOf(const DateTriple& date, int from) const;
    // The first new-moon entry from `from` on that begins after the day (a DayNumber), or
    // kNewMoonCount.
    int FirstNewMoonAfter(std::int64_t day, int from) const;
    bool LiesIn(const DateTriple& date, int lunation) const;
    // SunLongitude at 0h of the day; the day may overflow its month.
    double SunAt0h(int year, int month, int day) const;
    // Sun minus moon at 0h of the day, lifted into [0, 360); the day may overflow its month.
    double GapAt0h(int year, int month, int day) const;
    // GapAt0h of the day with that DayNumber.
    double GapAtDay(std::int64_t dayNumber) const;
    // The day (a DayNumber) on which the series' elongation reaches the quarter (90 degrees
    // times the quarter, counted from the mean elongation's zero), kept once found.
    std::int64_t QuarterDay(std::int64_t quarter) const;
    // The first day from the day on (DayNumbers) on which the series' gap wraps: a new moon.
    std::int64_t FirstNewMoonFrom(std::int64_t dayNumber) const;
    // The phase of the day by the series alone; the day's gaps at 0h are computed only on the
    // day of a quarter.
    int SeriesPhaseOfDay(std::int64_t dayNumber) const;
    double AgeFrom(const DateTriple& date, int n) const;
    // The table's correction of the event the series put on the day; none with SkyDays::Series.
    const SkyCorrection* CorrectionFrom(SkyEvent kind, int angle, const DateTriple& seriesDay) const;
    // The day of the event the series put on seriesDay.
    DateTriple SkyDay(SkyEvent kind, int angle, const DateTriple& seriesDay) const;

    // The tables of the year from the data; false outside its years.
    bool BuildFromData(int year);
    // The data's day of the whole degree of the bracket (DateOfSunLongitude), false when the
    // bracket is computed.
    bool DegreeDayFromData(int bracket, int degree, int& month, int& day) const;
    // The data's phase of the day: 0, 90, 180, 270 or -1; -2 outside its days.
    int PhaseFromData(std::int64_t dayNumber) const;

    SkyDays m_skyDays = SkyDays::Corrected;
    const SkyTableData* m_tables = SkyTables();   // nullptr: always computed
    const SkyTableData* m_yearData = nullptr;     // m_tables when m_year came from it
    int m_dataMinutes[kNewMoonCount]{};           // the minutes of m_year's new moons from the data
    const std::uint32_t* m_degreeDays = nullptr;  // m_year's 24 brackets in the data
    // The phases of the days of a year, decoded from the data: two years, so that a search
    // across a year's end finds both.
    struct DataPhases {
        std::int64_t from = 1;  // the year's first and last day; none yet
        std::int64_t to = 0;
        std::int16_t phases[366];
    };
    mutable DataPhases m_dataPhases[2];
    mutable int m_dataPhasesLast = 0;  // the slot asked last

    // Not thread-safe, even for const calls: these fill as the values are asked for.
    mutable DayMemo<kMemoDays> m_sunAt0h;
    mutable DayMemo<kMemoDays> m_gapAt0h;
    struct KeptMinute {
        std::int64_t day = kNoDay;  // the new-moon day the minute was found for
        int minute = 0;
    };
    // By lunation, so that the next year's tables find the minutes of the lunations they share.
    static constexpr int kKeptMinutes = 64;
    mutable KeptMinute m_newMoonMinutes[kKeptMinutes];
    mutable int m_newMoonHint = 0;                // the entry FirstNewMoonAfter found last
    std::int64_t m_newMoonDays[kNewMoonCount]{};  // KeepNewMoonDays
    struct KeptQuarter {
        std::int64_t quarter = kNoDay;
        std::int64_t day = 0;
    };
    // Four years' quarters: a walk over the days asks for each quarter once, and the next
    // year's tables find the quarters they share with the last.
    static constexpr int kKeptQuarters = 256;
    mutable KeptQuarter m_quarterDays[kKeptQuarters];
};

// The minute a scan from 0h of the day, minute by minute up to 48 hours, finds first with
// sun minus moon (the plain difference) within 0.1 degree; 0 when none. Found with a handful
// of evaluations on a day a conjunction approaches; gapAt0h, sun minus moon in [0, 360) at
// 0h, decides that, and with gapNextDay, the same at 0h of the next day, guides the search.
int NewMoonMinuteOfDay(const DateTriple& day, double gapAt0h, double gapNextDay);

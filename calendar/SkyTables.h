#pragma once
// The sky of the calendar's years as data: what the year tables and a day's facts need of the
// series, made at build time by tools/sky_tables_gen from this engine with the table of
// corrections on (SkyDays::Corrected), so that the data cannot differ from the computation.
// The build without them (TAVRINE_SKY_TABLES=OFF) links calendar/NoSkyTables.cpp instead.

#include <cstdint>

struct SkyTableData {
    int firstYear;  // BuildYear answers the years firstYear..lastYear from the data
    int lastYear;
    // Solar terms of the years firstYear - 1 .. lastYear + 1, 24 a year from 285 degrees in
    // January: the day of the year (0 on 1 January) less 15 times the term's place.
    const std::uint8_t* terms;
    // By year firstYear..lastYear and bracket i (285 + 15 i up to the next term): the days of
    // the bracket's 15 whole degrees (DateOfSunLongitude), two bits each, from bit 0: the first
    // from the bracket's term day, each next from the one before. kLiveBracket: computed.
    const std::uint32_t* degreeDays;
    // By year firstYear..lastYear: the DayNumber of its table's first new moon and that new
    // moon's place in newMoons.
    const std::int32_t* newMoonAnchors;
    const std::uint32_t* newMoonPlaces;
    // Every new moon of the tables, in order: days since the new moon before less
    // kNewMoonStepBase in the top four bits (0 for the first), its minute (NewMoonMinute) below.
    const std::uint16_t* newMoons;
    // By year firstYear..lastYear: the lunations numberedFrom .. numberedFrom + numberedCount - 1
    // of its table (NumberLunarMonths); the others are unset.
    int numberedFrom;
    int numberedCount;
    const std::int8_t* monthNumbers;
    // The days of the years firstYear - 1 .. lastYear + 1 with a principal phase (MoonPhaseOn),
    // by year: phasePlaces[y] is the first of year y's in phases, each the days since the one
    // before (since 31 December of the year before for a year's first) above two bits of the
    // phase / 90.
    const std::uint32_t* phasePlaces;  // one more than the years, the last the end
    const std::uint8_t* phases;
};

inline constexpr std::uint32_t kLiveBracket = 0xFFFFFFFFu;
inline constexpr int kNewMoonStepBase = 26;

// The data the build made, or nullptr.
const SkyTableData* SkyTables();

// The year tables, the day of a whole degree and the phase of a day answered from the data
// made at build time (SkyTables.h).

#include "YearTables.h"

#include <algorithm>

namespace {

DateTriple TripleOf(std::int64_t dayNumber)
{
    const CivilDay c = CivilFromDays(dayNumber);
    return {static_cast<int>(c.year), c.month, c.day};
}

}  // namespace

// Both pointers are cleared first, so a false return leaves no data of an earlier year behind;
// m_yearData is set only once the tables are filled, since NewMoonMinute then reads m_dataMinutes.
bool CYearTables::BuildFromData(int year)
{
    m_yearData = nullptr;
    m_degreeDays = nullptr;
    const SkyTableData* data = m_tables;
    if (data == nullptr || year < data->firstYear || year > data->lastYear)
        return false;
    m_year = year;

    // Entry k: the term k mod 24 of the year year - 1 + k / 24.
    for (int k = 0; k < kSolarTermCount; ++k) {
        const int termYear = year - 1 + k / 24;
        const int place = k % 24;
        // The terms start a year before firstYear, hence the + 1. The stored byte is the day of
        // the year less 15 a place, so place 23 gets 345 back.
        const int dayOfYear = data->terms[(termYear - data->firstYear + 1) * 24 + place] + 15 * place;
        m_solarTermDates.Set(k, TripleOf(DayNumber(termYear, 1, 1) + dayOfYear));
    }

    const auto y = static_cast<std::size_t>(year - data->firstYear);
    std::int64_t day = data->newMoonAnchors[y];
    const std::uint16_t* moons = data->newMoons + data->newMoonPlaces[y];
    for (int n = 0; n < kNewMoonCount; ++n) {
        // The anchor already gives the first day, so its step is skipped; a step of 3 means 29
        // days.
        if (n > 0)
            day += (moons[n] >> 12) + kNewMoonStepBase;
        m_newMoonDates.Set(n, TripleOf(day));
        m_newMoonDays[n] = day;
        m_dataMinutes[n] = moons[n] & 0xFFF;
    }

    std::fill(std::begin(m_lunarMonthNumbers), std::end(m_lunarMonthNumbers), kUnsetMonth);
    const std::int8_t* numbers = data->monthNumbers + y * static_cast<std::size_t>(data->numberedCount);
    std::copy(numbers, numbers + data->numberedCount, m_lunarMonthNumbers + data->numberedFrom);

    m_degreeDays = data->degreeDays + y * 24;
    m_yearData = data;
    return true;
}

// Needs a year built by BuildFromData. Steps add up: degree 2 sums the fields at bits 0, 2 and 4
// onto the term's day. Degrees run from 0 to 14.
bool CYearTables::DegreeDayFromData(int bracket, int degree, int& month, int& day) const
{
    const std::uint32_t steps = m_degreeDays[bracket];
    if (steps == kLiveBracket)
        return false;
    std::int64_t found = DayNumber(m_solarTermDates.At(24 + bracket));
    for (int i = 0; i <= degree; ++i)
        found += (steps >> (2 * i)) & 3;
    const CivilDay c = CivilFromDays(found);
    // Months count on from m_year, so a bracket that runs past December gives 13 for the next
    // January.
    month = c.month + 12 * static_cast<int>(c.year - m_year);
    day = c.day;
    return true;
}

// Gives -2 for a year outside the data, so that MoonPhaseOn turns to the series, and -1 for a day
// without a principal phase. m_tables must not be null.
int CYearTables::PhaseFromData(std::int64_t dayNumber) const
{
    for (int slot : {m_dataPhasesLast, 1 - m_dataPhasesLast}) {
        const DataPhases& kept = m_dataPhases[slot];
        if (dayNumber >= kept.from && dayNumber <= kept.to) {
            m_dataPhasesLast = slot;
            return kept.phases[dayNumber - kept.from];
        }
    }
    const SkyTableData* data = m_tables;
    const CivilDay c = CivilFromDays(dayNumber);
    if (c.year < data->firstYear - 1 || c.year > data->lastYear + 1)
        return -2;
    const int year = static_cast<int>(c.year);
    const auto y = static_cast<std::size_t>(year - data->firstYear + 1);
    // The slot not used last is overwritten, so days asked back and forth across a year's end keep
    // both years unpacked.
    m_dataPhasesLast = 1 - m_dataPhasesLast;
    DataPhases& kept = m_dataPhases[m_dataPhasesLast];
    kept.from = DayNumber(year, 1, 1);
    kept.to = DayNumber(year, 12, 31);
    std::fill(std::begin(kept.phases), std::end(kept.phases), std::int16_t{-1});
    // Starts on 31 December because the first step counts from there: a byte of 30 is 7 days and
    // code 2, which puts 180 on 7 January, index 6.
    std::int64_t day = kept.from - 1;
    for (std::uint32_t i = data->phasePlaces[y]; i < data->phasePlaces[y + 1]; ++i) {
        day += data->phases[i] >> 2;
        kept.phases[day - kept.from] = static_cast<std::int16_t>((data->phases[i] & 3) * 90);
    }
    return kept.phases[dayNumber - kept.from];
}

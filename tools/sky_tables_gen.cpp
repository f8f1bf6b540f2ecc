// Writes the sky of the calendar's years as data (calendar/SkyTables.h) into a C++ source:
// the year tables of every year 1600-2999, the days of the whole degrees of the sun and the
// phase of every day 1599-3000, all computed by the engine with the table of corrections on.
// The build runs it; its output is never committed. Ends with exit code 1, and writes
// nothing, where the engine's answers do not fit the data's form.
// Usage: sky_tables_gen OUTPUT.cpp

#include "calendar/YearTables.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Computes the calendar's sky year by year and packs it into small integers for a generated
// source. The Take functions collect each year's table into Data and check that overlapping tables
// agree. Place then turns the full list of new moons into steps and indices, which a second pass
// over the years verifies. Rows are appended in year order, and their position is what ties them
// to a year. The output is opened only after all these checks have passed.
constexpr int kFirst = kFirstCalendarYear;
constexpr int kLast = kLastCalendarYear;
constexpr int kYears = kLast - kFirst + 1;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "sky_tables_gen: %s\n", what.c_str());
    std::exit(1);
}

struct Data {
    // Two extra rows hold the years before kFirst and after kLast, which the tables of the border
    // years reach into; -1 means not yet taken.
    std::vector<int> terms = std::vector<int>(static_cast<std::size_t>(kYears + 2) * 24, -1);
    std::vector<std::uint32_t> degreeDays;
    // The map keeps the days sorted and unique, which Place relies on for its steps and indices.
    std::map<std::int64_t, int> newMoons;  // day -> minute
    std::vector<std::int64_t> anchors;
    std::vector<std::uint32_t> places;
    std::vector<std::vector<int>> numbers;  // by year, all 36
    std::vector<unsigned> newMoonCodes;
    // The index in phases where each year starts, with one closing entry after the last year.
    std::vector<std::uint32_t> phasePlaces;
    std::vector<unsigned> phases;
};

// Stores a term's day as what remains after 15 days for each place. December 22 of a common year,
// at place 23, is day 355 counted from 0, so it is kept as 355 - 345 = 10.
void TakeTerms(const CYearTables& t, int year, Data& data)
{
    for (int k = 0; k < CYearTables::kSolarTermCount; ++k) {
        const int termYear = year - 1 + k / 24, place = k % 24;
        const std::int64_t offset = DayNumber(t.m_solarTermDates.At(k)) - DayNumber(termYear, 1, 1) - 15 * place;
        if (offset < 0 || offset > 255)
            Fail("a solar term outside its byte in " + std::to_string(termYear));
        // Tables of neighbouring years cover some of the same terms, so a place may be filled more
        // than once; the values must match.
        int& kept = data.terms[static_cast<std::size_t>((termYear - kFirst + 1) * 24 + place)];
        if (kept >= 0 && kept != offset)
            Fail("two tables disagree on a solar term of " + std::to_string(termYear));
        kept = static_cast<int>(offset);
    }
}

void TakeNewMoons(const CYearTables& t, Data& data)
{
    for (int n = 0; n < CYearTables::kNewMoonCount; ++n) {
        const std::int64_t day = DayNumber(t.m_newMoonDates.At(n));
        const int minute = t.NewMoonMinute(n);
        // The minute shares a 16-bit code with the step between new moons and has the lower twelve
        // bits.
        if (minute < 0 || minute > 0xFFF)
            Fail("a new moon's minute outside twelve bits");
        const auto [at, added] = data.newMoons.emplace(day, minute);
        if (!added && at->second != minute)
            Fail("two tables disagree on a new moon's minute");
    }
}

// Packs the 15 degrees after each solar term into one integer, two bits per degree, each the days
// since the previous degree. A step of 1 at degree 2 adds 1 << 4 = 16.
void TakeDegrees(const CYearTables& t, int year, Data& data)
{
    for (int bracket = 0; bracket < 24; ++bracket) {
        const int lo = (285 + 15 * bracket) % 360;
        std::int64_t before = DayNumber(t.m_solarTermDates.At(24 + bracket));
        std::uint32_t steps = 0;
        for (int degree = 0; degree < 15 && steps != kLiveBracket; ++degree) {
            int month = 0, day = 0;
            t.DateOfSunLongitude(lo + degree, month, day);
            const std::int64_t found = DayNumber(year, month, day);
            const CivilDay c = CivilFromDays(found);
            // The step must fit two bits and the date must survive a round trip. Month 13, for
            // next January, passes as 1 + 12 * 1; an impossible date comes back changed and fails.
            const bool kept = found - before >= 0 && found - before <= 3 &&
                              c.month + 12 * static_cast<int>(c.year - year) == month && c.day == day;
            if (kept)
                steps |= static_cast<std::uint32_t>(found - before) << (2 * degree);
            else
                steps = kLiveBracket;  // not in the data's form: computed
            before = found;
        }
        data.degreeDays.push_back(steps);
    }
}

// Keeps whole rows, because the columns in use are known only once every year has been seen.
void TakeNumbers(const CYearTables& t, Data& data)
{
    data.numbers.emplace_back(std::begin(t.m_lunarMonthNumbers), std::end(t.m_lunarMonthNumbers));
}

void TakePhases(Data& data)
{
    CYearTables t(SkyDays::Corrected, SkySource::Live);
    for (int year = kFirst - 1; year <= kLast + 1; ++year) {
        data.phasePlaces.push_back(static_cast<std::uint32_t>(data.phases.size()));
        // Counting starts from the day before January 1, so each year decodes on its own and a
        // phase on January 1 has step 1.
        std::int64_t before = DayNumber(year, 1, 1) - 1;
        for (std::int64_t day = DayNumber(year, 1, 1); day <= DayNumber(year, 12, 31); ++day) {
            const int phase = t.MoonPhaseOn(day);
            if (phase < 0)
                continue;
            if (phase % 90 != 0 || phase > 270 || day - before > 63)
                Fail("the phases of " + std::to_string(year) + " do not fit");
            // Six bits of step above two bits of phase fill one byte: a full moon on January 5
            // gives 5 << 2 | 2 = 22.
            data.phases.push_back(static_cast<unsigned>((day - before) << 2 | phase / 90));
            before = day;
        }
    }
    data.phasePlaces.push_back(static_cast<std::uint32_t>(data.phases.size()));
}

void Place(Data& data, const std::vector<std::int64_t>& firstDays)
{
    std::vector<std::int64_t> days;
    std::int64_t before = 0;
    for (const auto& [day, minute] : data.newMoons) {
        // The first new moon has no predecessor and gets the base step, stored as 0. The others
        // keep their distance above the base in four bits: base + 1 at minute 720 gives 1 << 12 |
        // 720 = 4816.
        const std::int64_t step = days.empty() ? kNewMoonStepBase : day - before;
        if (step < kNewMoonStepBase || step > kNewMoonStepBase + 15)
            Fail("two new moons too far apart or too near");
        data.newMoonCodes.push_back(static_cast<unsigned>((step - kNewMoonStepBase) << 12 | minute));
        days.push_back(day);
        before = day;
    }
    for (const std::int64_t first : firstDays) {
        // Each first day was also taken into the map, so the search lands on that very new moon.
        const auto at = std::lower_bound(days.begin(), days.end(), first);
        data.anchors.push_back(first);
        data.places.push_back(static_cast<std::uint32_t>(at - days.begin()));
    }
}

// The values go into a braced constexpr array, so one that does not fit the given type is a
// narrowing error when the output is compiled.
template <typename T>
void WriteArray(std::FILE* out, const char* type, const char* name, const std::vector<T>& values)
{
    std::fprintf(out, "constexpr %s %s[] = {", type, name);
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(out, "%s%lld,", i % 24 == 0 ? "\n" : "", static_cast<long long>(values[i]));
    std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sky_tables_gen OUTPUT.cpp\n");
        return 2;
    }
    Data data;
    std::vector<std::int64_t> firstDays;
    auto t = std::make_unique<CYearTables>(SkyDays::Corrected, SkySource::Live);
    for (int year = kFirst; year <= kLast; ++year) {
        t->BuildYear(year);
        TakeTerms(*t, year, data);
        TakeNewMoons(*t, data);
        TakeDegrees(*t, year, data);
        TakeNumbers(*t, data);
        firstDays.push_back(DayNumber(t->m_newMoonDates.At(0)));
    }
    // Needs every year's new moons, since places are indices into the finished list and a later
    // insertion would shift them.
    Place(data, firstDays);
    for (int year = kFirst; year <= kLast; ++year) {
        // The table's lunations are consecutive new moons of the whole list.
        t->BuildYear(year);
        const auto y = static_cast<std::size_t>(year - kFirst);
        for (int n = 0; n < CYearTables::kNewMoonCount; ++n) {
            const auto at = data.newMoons.find(DayNumber(t->m_newMoonDates.At(n)));
            if (at == data.newMoons.end() ||
                std::distance(data.newMoons.begin(), at) != static_cast<std::ptrdiff_t>(data.places[y]) + n)
                Fail("the new moons of " + std::to_string(year) + " are not consecutive");
        }
    }

    // The lunations any year numbers.
    int from = CYearTables::kNewMoonCount, to = -1;
    // Finds the narrowest range of columns that covers the set month numbers of all years. If the
    // outermost were 11 and 25, each year would keep 15 numbers.
    for (const std::vector<int>& numbers : data.numbers) {
        for (int n = 0; n < CYearTables::kNewMoonCount; ++n) {
            if (numbers[static_cast<std::size_t>(n)] != CYearTables::kUnsetMonth) {
                from = std::min(from, n);
                to = std::max(to, n);
            }
        }
    }
    std::vector<int> numbers;
    // The same cut for every year gives rows of equal length, so a year's row can be found by
    // multiplication.
    for (const std::vector<int>& year : data.numbers)
        numbers.insert(numbers.end(), year.begin() + from, year.begin() + to + 1);
    for (int v : numbers) {
        if (v < -128 || v > 127)
            Fail("a month number outside its byte");
    }
    TakePhases(data);

    const std::string path = argv[1];
    // Written under another name and renamed at the end, so a failed run does not leave a partial
    // file at the output path.
    const std::string part = path + ".part";
    std::FILE* out = std::fopen(part.c_str(), "w");
    if (!out)
        Fail("cannot write " + part);
    std::fprintf(out,
                 "// Made by tools/sky_tables_gen at build time from the engine itself; not to be edited.\n\n"
                 "#include \"calendar/SkyTables.h\"\n\nnamespace {\n\n");
    WriteArray(out, "std::uint8_t", "kTerms", data.terms);
    WriteArray(out, "std::uint32_t", "kDegreeDays", data.degreeDays);
    WriteArray(out, "std::int32_t", "kNewMoonAnchors", data.anchors);
    WriteArray(out, "std::uint32_t", "kNewMoonPlaces", data.places);
    WriteArray(out, "std::uint16_t", "kNewMoons", data.newMoonCodes);
    WriteArray(out, "std::int8_t", "kMonthNumbers", numbers);
    WriteArray(out, "std::uint32_t", "kPhasePlaces", data.phasePlaces);
    WriteArray(out, "std::uint8_t", "kPhases", data.phases);
    // The arguments follow the field order of SkyTableData; the last number is a count of columns,
    // not the last column.
    std::fprintf(out,
                 "constexpr SkyTableData kData{%d, %d, kTerms, kDegreeDays, kNewMoonAnchors, kNewMoonPlaces, kNewMoons,"
                 " %d, %d, kMonthNumbers, kPhasePlaces, kPhases};\n\n}  // namespace\n\n"
                 "const SkyTableData* SkyTables()\n{\n    return &kData;\n}\n",
                 kFirst, kLast, from, to - from + 1);
    // Buffered text may fail to reach the disk only at fclose, so its result is checked before the
    // rename.
    if (std::fclose(out) != 0 || std::rename(part.c_str(), path.c_str()) != 0)
        Fail("cannot write " + path);
    return 0;
}

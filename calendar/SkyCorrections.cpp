/*
 * Holds a compile-time table of sky events whose day differs from the one the series gives, and
 * finds entries by either day. Lookups binary-search a parallel array of the series' day numbers,
 * so index i means the same correction in both arrays. Results point into the static table, and
 * nullptr means no correction applies.
 */
#include "SkyCorrections.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr SkyCorrection kSkyCorrections[] = {
#include "SkyCorrections.inc"
};
constexpr std::size_t kCount = std::size(kSkyCorrections);

constexpr std::int64_t DayOf(const DateTriple& d)
{
    return DayNumber(d.year, d.month, d.day);
}

// The series' days as day numbers, for the lookups.
constexpr std::array<std::int64_t, kCount> kSeriesDays = [] {
    std::array<std::int64_t, kCount> days{};
    for (std::size_t i = 0; i < kCount; ++i)
        days[i] = DayOf(kSkyCorrections[i].seriesDay);
    return days;
}();

// FirstFrom's binary search needs this order; equal days may stand side by side.
static_assert(std::is_sorted(kSeriesDays.begin(), kSeriesDays.end()), "the table goes by the series' day");
static_assert(std::all_of(std::begin(kSkyCorrections), std::end(kSkyCorrections),
                          [](const SkyCorrection& c) {
                              const std::int64_t shift = DayOf(c.day) - DayOf(c.seriesDay);
                              return shift == 1 || shift == -1;
                          }),
              "a correction moves its event by one day");

// Index of the first correction whose series' day is on or after the day.
std::size_t FirstFrom(std::int64_t day)
{
    return static_cast<std::size_t>(std::lower_bound(kSeriesDays.begin(), kSeriesDays.end(), day) -
                                    kSeriesDays.begin());
}

}  // namespace

std::span<const SkyCorrection> SkyCorrections()
{
    return kSkyCorrections;
}

// Asks by the day an event leaves. Several corrections can share a series day, so the whole run of
// equal days is tested for kind and angle.
const SkyCorrection* SkyCorrectionFrom(SkyEvent kind, int angle, std::int64_t seriesDay)
{
    for (std::size_t i = FirstFrom(seriesDay); i < kCount && kSeriesDays[i] == seriesDay; ++i) {
        const SkyCorrection& c = kSkyCorrections[i];
        if (c.kind == kind && c.angle == angle)
            return &c;
    }
    return nullptr;
}

// Asks by the day an event lands on. The table is not sorted by that day, but a shift is one day
// at most: for day 100 only series days 99 to 101 need a look.
const SkyCorrection* SkyCorrectionOnto(SkyEvent kind, std::int64_t day)
{
    for (std::size_t i = FirstFrom(day - 1); i < kCount && kSeriesDays[i] <= day + 1; ++i) {
        const SkyCorrection& c = kSkyCorrections[i];
        if (c.kind == kind && DayOf(c.day) == day)
            return &c;
    }
    return nullptr;
}

// The table of corrections (calendar/SkyCorrections.inc) against the series it corrects, and
// the corrected tables, longitudes and phases of every year against the table.

#include "PlainReference.h"
#include "support/YearFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

std::int64_t DayOf(const DateTriple& d)
{
    return DayNumber(d.year, d.month, d.day);
}

std::string Text(const DateTriple& d)
{
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// Longitude of solar-term entry k of a year's table.
int TermAngle(int k)
{
    return (285 + 15 * k) % 360;
}

// The corrections by event: kind, angle and the series' day.
using EventKey = std::tuple<SkyEvent, int, std::int64_t>;
std::map<EventKey, const SkyCorrection*> CorrectionsByEvent()
{
    std::map<EventKey, const SkyCorrection*> byEvent;
    for (const SkyCorrection& c : SkyCorrections())
        byEvent[{c.kind, c.angle, DayOf(c.seriesDay)}] = &c;
    return byEvent;
}

// Each entry is an event the series put on its series' day, which the ephemeris puts on the
// neighbouring day, at least a minute and at most a quarter of an hour from the midnight
// between them, within 1873-2100.
TEST(SkyCorrections, EveryEntryIsAnEventOfTheSeriesNearMidnight)
{
    ASSERT_EQ(SkyCorrections().size(), 34u);
    CYearTables series(SkyDays::Series);
    for (const SkyCorrection& c : SkyCorrections()) {
        SCOPED_TRACE(Text(c.seriesDay) + " " + std::to_string(c.angle));
        EXPECT_GE(c.day.year, 1873);
        EXPECT_LE(c.day.year, 2100);
        const int second = c.hour * 3600 + c.minute * 60 + c.second;
        const int fromMidnight = DayOf(c.day) < DayOf(c.seriesDay) ? 86400 - second : second;
        EXPECT_GE(fromMidnight, 60);
        EXPECT_LE(fromMidnight, 15 * 60);
        if (c.kind == SkyEvent::MoonPhase) {
            EXPECT_EQ(series.MoonPhaseOfDay(c.seriesDay.year, c.seriesDay.month, c.seriesDay.day), c.angle);
            EXPECT_EQ(series.MoonPhaseOfDay(c.day.year, c.day.month, c.day.day), -1);
        } else {
            ASSERT_EQ(c.angle % 15, 0);
            const auto t = TablesFor(c.seriesDay.year, SkyDays::Series);
            ExpectDate(t->m_solarTermDates.At(24 + (c.angle + 75) % 360 / 15), c.seriesDay.year, c.seriesDay.month,
                       c.seriesDay.day);
        }
    }
}

// Every year's corrected tables hold the series' days except where the table moves an event,
// and every correction of a term or a new moon moves an event of some year's tables. DateOfSunLongitude of a term
// longitude gives the term's day of the corrected table.
TEST(SkyCorrections, CorrectedTablesTakeTheTablesDays)
{
    const auto byEvent = CorrectionsByEvent();
    std::set<const SkyCorrection*> used;
    const auto expected = [&](SkyEvent kind, int angle, const DateTriple& seriesDay) {
        const auto found = byEvent.find({kind, angle, DayOf(seriesDay)});
        if (found == byEvent.end())
            return seriesDay;
        used.insert(found->second);
        return found->second->day;
    };
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
        const auto series = TablesFor(year, SkyDays::Series);
        const auto corrected = TablesFor(year);
        for (int k = 0; k < CYearTables::kSolarTermCount; ++k) {
            const DateTriple want = expected(SkyEvent::SolarTerm, TermAngle(k), series->m_solarTermDates.At(k));
            ASSERT_EQ(DayOf(corrected->m_solarTermDates.At(k)), DayOf(want)) << year << " term " << k;
        }
        for (int n = 0; n < CYearTables::kNewMoonCount; ++n) {
            const DateTriple want = expected(SkyEvent::MoonPhase, 0, series->m_newMoonDates.At(n));
            ASSERT_EQ(DayOf(corrected->m_newMoonDates.At(n)), DayOf(want)) << year << " new moon " << n;
        }
        for (int k = 24; k < 48; ++k) {
            int month = 0, day = 0;
            corrected->DateOfSunLongitude(TermAngle(k), month, day);
            ASSERT_EQ(DayNumber(year, month, day), DayOf(corrected->m_solarTermDates.At(k))) << year << " " << k;
        }
    }
    const auto inTables = std::count_if(SkyCorrections().begin(), SkyCorrections().end(), [](const SkyCorrection& c) {
        return c.kind == SkyEvent::SolarTerm || c.angle == 0;
    });
    EXPECT_EQ(used.size(), static_cast<std::size_t>(inTables));
}

// The phase of every day around the years of the table: the series' phase, except that a
// moved phase leaves its series' day for the table's day. The seeks of the date expressions
// pass days beyond the month's end.
TEST(SkyCorrections, PhaseOfEveryDayTakesTheTablesDays)
{
    std::map<std::int64_t, int> moved;
    for (const SkyCorrection& c : SkyCorrections()) {
        if (c.kind == SkyEvent::MoonPhase) {
            moved[DayOf(c.seriesDay)] = -1;
            moved[DayOf(c.day)] = c.angle;
        }
    }
    CYearTables series(SkyDays::Series), corrected;
    for (DateTriple d{1870, 1, 1}; d.year <= 2103; d = AddDays(d, 1)) {
        const auto found = moved.find(DayOf(d));
        const int want = found != moved.end() ? found->second : series.MoonPhaseOfDay(d.year, d.month, d.day);
        ASSERT_EQ(corrected.MoonPhaseOfDay(d.year, d.month, d.day), want) << Text(d);
    }
    for (const auto& [day, phase] : moved) {
        const CivilDay d = CivilFromDays(day);
        const int year = static_cast<int>(d.year);
        const DateTriple monthBefore = AddDays({year, d.month, 1}, -1);
        EXPECT_EQ(corrected.MoonPhaseOfDay(year - 1, d.month + 12, d.day), phase) << day;
        EXPECT_EQ(corrected.MoonPhaseOfDay(monthBefore.year, monthBefore.month, monthBefore.day + d.day), phase) << day;
    }
}

// The moon age stays the series' computation from the minute found on the corrected
// new-moon day: the plain computation on the corrected table gives the same bits, and the
// first noon after the ephemeris's instant has an age below one day.
TEST(SkyCorrections, MoonAgeCountsFromTheCorrectedNewMoon)
{
    plain::MinuteScans scans;
    for (const SkyCorrection& c : SkyCorrections()) {
        if (c.kind != SkyEvent::MoonPhase || c.angle != 0)
            continue;
        SCOPED_TRACE(Text(c.day));
        const auto t = TablesFor(c.day.year);
        for (DateTriple d = AddDays(c.day, -3); DayOf(d) <= DayOf(c.day) + 31; d = AddDays(d, 1)) {
            const double expected = plain::MoonAgeOfDay(t->m_newMoonDates, scans, d.year, d.month, d.day);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(t->MoonAgeOfDay(d.year, d.month, d.day)),
                      std::bit_cast<std::uint64_t>(expected))
                << Text(d);
        }
        const DateTriple firstNoon = c.hour < 12 ? c.day : AddDays(c.day, 1);
        const double age = t->MoonAgeOfDay(firstNoon.year, firstNoon.month, firstNoon.day);
        EXPECT_GE(age, 0);
        EXPECT_LT(age, 1);
        const DateTriple before = AddDays(firstNoon, -1);
        EXPECT_GT(t->MoonAgeOfDay(before.year, before.month, before.day), 27);
    }
}

}  // namespace

#include "support/YearFixture.h"

#include <gtest/gtest.h>

namespace {

// Dates of solar terms and new moons (JST) as the national almanac lists them (国立天文台
// 暦要項, 2023–2025); recomputed with PyEphem 4.1.4 (apparent longitudes of date), they agree.
TEST(SolarTerms, Table2024)
{
    auto t = TablesFor(2024);
    const struct {
        int entry, y, m, d;
    } cases[] = {
        {0, 2023, 1, 6},    {23, 2023, 12, 22}, {24, 2024, 1, 6},  {25, 2024, 1, 20},  {26, 2024, 2, 4},
        {27, 2024, 2, 19},  {28, 2024, 3, 5},   {29, 2024, 3, 20}, {35, 2024, 6, 21},  {41, 2024, 9, 22},
        {47, 2024, 12, 21}, {48, 2025, 1, 5},   {53, 2025, 3, 20}, {71, 2025, 12, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ExpectDate(t->m_solarTermDates.At(c.entry), c.y, c.m, c.d);
    }
}

TEST(NewMoons, Table2024)
{
    auto t = TablesFor(2024);
    ExpectDate(t->m_newMoonDates.At(0), 2023, 1, 22);
    ExpectDate(t->m_newMoonDates.At(11), 2023, 12, 13);
    ExpectDate(t->m_newMoonDates.At(35), 2025, 11, 20);
    const struct {
        int m, d;
    } year2024[] = {
        {1, 11}, {2, 10}, {3, 10}, {4, 9}, {5, 8}, {6, 6}, {7, 6}, {8, 4}, {9, 3}, {10, 3}, {11, 1}, {12, 1}, {12, 31},
    };
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(12 + i);
        ExpectDate(t->m_newMoonDates.At(12 + i), 2024, year2024[i].m, year2024[i].d);
    }
}

TEST(DateOfSunLongitude, Year2024)
{
    auto t = TablesFor(2024);
    const struct {
        double degrees;
        int m, d;
    } cases[] = {
        {315, 2, 4},
        {300, 1, 20},
        {285, 1, 6},
        {0, 3, 20},
        {0.5, 3, 21},
        {15, 4, 4},
        {90, 6, 21},
        {180, 9, 22},
        {270, 12, 21},
        {280, 12, 31},
        {284, 13, 4},
        {284.9, 13, 5},
        {359, 3, 19},
        // Decided: between the 0h value of the day the sun passes 360 and 360 itself, that
        // day; outside [0, 360) the longitude is reduced first.
        {359.5, 3, 20},
        {359.999, 3, 20},
        {360, 3, 20},
        {-1, 3, 19},
        {675, 2, 4},
    };
    for (const auto& c : cases) {
        int m = 0, d = 0;
        t->DateOfSunLongitude(c.degrees, m, d);
        EXPECT_EQ(m, c.m) << c.degrees;
        EXPECT_EQ(d, c.d) << c.degrees;
    }
}

}  // namespace

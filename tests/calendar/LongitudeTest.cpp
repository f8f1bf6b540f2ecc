#include "calendar/CivilDate.h"
#include "calendar/Longitude.h"

#include <gtest/gtest.h>

namespace {

constexpr double k6Decimals = 5e-7;

// The series' own values at these instants (JST), six decimals. They are not the true
// longitudes: PyEphem 4.1.4's apparent longitudes of date differ by under 0.002 degrees for the
// Sun and 0.06 for the Moon.
TEST(Longitude, KnownInstants)
{
    const struct {
        int y, m, d, h;
        double sun, moon;
    } cases[] = {
        {2000, 1, 1, 9, 279.857744, 217.238504},
        {2000, 1, 1, 0, 279.475499, 212.698616},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SunLongitude(c.y, c.m, c.d, c.h, 0, 0), c.sun, k6Decimals);
        EXPECT_NEAR(MoonLongitude(c.y, c.m, c.d, c.h, 0, 0), c.moon, k6Decimals);
    }
}

TEST(Longitude, SunWrapsAtTheEquinox)
{
    EXPECT_NEAR(SunLongitude(2024, 3, 20, 0, 0, 0), 359.497922, k6Decimals);
    EXPECT_NEAR(SunLongitude(2024, 3, 21, 0, 0, 0), 0.491412, k6Decimals);
}

TEST(Longitude, OverflowingArgumentsNameTheSameInstant)
{
    const double expected = SunLongitude(2024, 1, 1, 0, 0, 0);
    EXPECT_NEAR(expected, 279.655005, k6Decimals);
    EXPECT_EQ(SunLongitude(2023, 12, 31, 24, 0, 0), expected);
    EXPECT_EQ(SunLongitude(2023, 13, 1, 0, 0, 0), expected);
    EXPECT_EQ(SunLongitude(2024, 1, 0, 24, 0, 0), expected);
    EXPECT_NEAR(MoonLongitude(2024, 1, 1, 30, 0, 0), MoonLongitude(2024, 1, 2, 6, 0, 0), 1e-9);
}

TEST(Longitude, AlwaysWithinRange)
{
    for (int year = kFirstCalendarYear; year <= kLastCalendarYear; year += 7) {
        for (int hour = 0; hour < 24 * 400; hour += 37) {
            const double sun = SunLongitude(year, 1, 1, hour, 0, 0);
            const double moon = MoonLongitude(year, 1, 1, hour, 0, 0);
            ASSERT_GE(sun, 0);
            ASSERT_LT(sun, 360);
            ASSERT_GE(moon, 0);
            ASSERT_LT(moon, 360);
        }
    }
}

}  // namespace

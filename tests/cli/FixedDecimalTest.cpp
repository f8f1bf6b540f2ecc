#include "cli/FixedDecimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace {

std::string Fast(double x)
{
    char text[32];
    return std::string(text, FixedFour(text, x));
}

std::string General(double x)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 4).ptr);
}

// Exact halves of the last decimal (k / 20000 with 625 | k: binary fractions), the doubles
// next to them, and the dump's range of moon ages at random.
TEST(FixedFour, WritesWhatTheGeneralConversionWrites)
{
    for (int k = 0; k < 30 * 20000; k += 625) {
        const double half = k / 20000.0;
        for (const double x : {half, std::nextafter(half, 0.0), std::nextafter(half, 100.0)})
            ASSERT_EQ(Fast(x), General(x)) << k;
    }
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> age(0, 31);
    for (int i = 0; i < 1'000'000; ++i) {
        const double x = age(random);
        ASSERT_EQ(Fast(x), General(x)) << x;
    }
    for (const double x : {0.0, 0.00005, 0.99995, 9.99995, 29.99999, -0.5, 1e12})
        EXPECT_EQ(Fast(x), General(x)) << x;
}

}  // namespace

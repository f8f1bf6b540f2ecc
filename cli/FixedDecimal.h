#pragma once
// A number with four decimals, as std::to_chars(fixed, 4) writes it (the double's exact value
// rounded half to even), without the general conversion's cost; the dump writes one a day.

#include <charconv>
#include <cmath>
#include <cstdint>

// Writes at `out` (room for 32 characters) and returns the end.
inline char* FixedFour(char* out, double x)
{
    if (!(x >= 0 && x < 1e9))
        return std::to_chars(out, out + 32, x, std::chars_format::fixed, 4).ptr;
    // x * 10^4 exactly = scaled + error: the product rounded and what the rounding left out.
    const double scaled = x * 10000;
    const double error = std::fma(x, 10000, -scaled);
    const double whole = std::floor(scaled);
    // The fraction is a multiple of scaled's last place and |error| at most half of one, so
    // only an exact half lets the error (or else evenness) decide.
    const double fraction = scaled - whole;
    auto n = static_cast<std::uint64_t>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (error > 0 || (error == 0 && n % 2 == 1))))
        ++n;
    char* end = std::to_chars(out, out + 20, n / 10000).ptr;
    *end++ = '.';
    std::uint64_t part = n % 10000;
    for (int i = 3; i >= 0; --i, part /= 10)
        end[i] = static_cast<char>('0' + part % 10);
    return end + 4;
}

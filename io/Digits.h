#pragma once
// Decimal numbers as users type them: ASCII digits, or the full-width ones an input method
// gives, with an optional sign.

#include <cstddef>
#include <string>
#include <string_view>

namespace digits {

// The text with the full-width digits ０-９ as ASCII digits; every other character stays as it
// is (a full-width sign too).
std::string AsciiFromUtf8(std::string_view utf8);

enum class Sign { Allowed, No };

struct IntRead {
    int value = 0;           // beyond int: the nearest end of int
    std::size_t length = 0;  // bytes of the sign and the digits; 0 when no digit came
    bool outOfRange = false;
};

// The decimal integer at the start of ASCII text: a "+" or "-" when signs are allowed, then
// digits. Nothing is skipped before it.
IntRead ReadInt(std::string_view text, Sign sign = Sign::Allowed);

}  // namespace digits

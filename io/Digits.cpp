/*
 * Reads integers as typed, in two independent steps: one folds full-width digits in UTF-8 text to
 * ASCII, the other parses a decimal integer at the start of text. ReadInt knows ASCII digits
 * alone, so text that may hold full-width ones has to go through AsciiFromUtf8 first.
 */
#include "Digits.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// "０"; the other nine digits follow it in order, in the last byte.
constexpr std::string_view kUtf8Zero = "０";

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The ASCII digit of one character of text, or 0 when it is no full-width digit.
char AsciiOf(std::string_view character, std::string_view zero)
{
    // The ten digits differ in their last byte alone, so the offset from zero's last byte is the
    // digit: EF BC 93 against EF BC 90 gives '3'.
    if (character.size() != zero.size() || !character.starts_with(zero.substr(0, zero.size() - 1)))
        return 0;
    const int offset = static_cast<unsigned char>(character.back()) - static_cast<unsigned char>(zero.back());
    return offset >= 0 && offset <= 9 ? static_cast<char>('0' + offset) : 0;
}

template <typename CharacterLength>
std::string Fold(std::string_view text, std::string_view zero, CharacterLength length)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A lead byte may promise more bytes than are left; the minimum keeps the step inside the
        // text.
        const std::size_t n = std::min(length(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view character = text.substr(i, n);
        if (const char digit = AsciiOf(character, zero))
            out += digit;
        else
            out += character;
        i += n;
    }
    return out;
}

}  // namespace

namespace digits {

std::string AsciiFromUtf8(std::string_view utf8)
{
    return Fold(utf8, kUtf8Zero, [](unsigned char c) -> std::size_t {
        return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    });
}

IntRead ReadInt(std::string_view text, Sign sign)
{
    const bool hasSign = sign == Sign::Allowed && !text.empty() && (text[0] == '+' || text[0] == '-');
    const std::size_t digits = hasSign ? 1 : 0;
    if (digits >= text.size() || !IsAsciiDigit(text[digits]))
        return {};
    // std::from_chars takes a "-" but no "+".
    const bool negative = text[0] == '-';
    // "+12" is parsed from index 1 and "-12" from index 0, yet both get length 3, as length counts
    // from the start of text.
    const char* first = text.data() + (negative ? 0 : digits);
    IntRead read;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), read.value);
    read.length = static_cast<std::size_t>(end - text.data());
    // from_chars leaves the value alone here but still passes every digit, so 99999999999 gives
    // the largest int with length 11.
    if (error == std::errc::result_out_of_range) {
        read.value = negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        read.outOfRange = true;
    }
    return read;
}

}  // namespace digits

/*
 * Checks reading a decimal int from the start of a text and turning full-width digits into ASCII
 * ones. Both work through tables, and ReadInt's value, length and range flag are compared
 * together, since a value of 0 alone does not tell a number from nothing read.
 */
#include "io/Digits.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(Digits, ReadIntReadsTheNumberAtTheStart)
{
    using digits::Sign;
    const struct {
        const char* text;
        Sign sign;
        int value;
        // Counts the sign and leading zeros too: "0042x" gives 4 and "-17/3" gives 3.
        std::size_t length;
        // The value then stays at the nearer int limit, while the length still covers every digit:
        // a sign and twenty nines give 21.
        bool outOfRange;
    } cases[] = {
        {"0", Sign::Allowed, 0, 1, false},
        {"0042x", Sign::Allowed, 42, 4, false},
        {"-17/3", Sign::Allowed, -17, 3, false},
        {"+17", Sign::Allowed, 17, 3, false},
        {"2147483647", Sign::Allowed, INT_MAX, 10, false},
        {"-2147483648", Sign::Allowed, INT_MIN, 11, false},
        {"2147483648", Sign::Allowed, INT_MAX, 10, true},
        {"-99999999999999999999 ", Sign::Allowed, INT_MIN, 21, true},
        {"+99999999999999999999", Sign::Allowed, INT_MAX, 21, true},
        // No digit where one must come: nothing is read.
        {"", Sign::Allowed, 0, 0, false},
        {"-", Sign::Allowed, 0, 0, false},
        {"+-5", Sign::Allowed, 0, 0, false},
        {"--5", Sign::Allowed, 0, 0, false},
        {" 5", Sign::Allowed, 0, 0, false},
        {"x5", Sign::Allowed, 0, 0, false},
        {"-5", Sign::No, 0, 0, false},
        {"+5", Sign::No, 0, 0, false},
        {"2009", Sign::No, 2009, 4, false},
    };
    for (const auto& c : cases) {
        const digits::IntRead read = digits::ReadInt(c.text, c.sign);
        EXPECT_EQ(read.value, c.value) << c.text;
        EXPECT_EQ(read.length, c.length) << c.text;
        EXPECT_EQ(read.outOfRange, c.outOfRange) << c.text;
    }
}

TEST(Digits, FullWidthDigitsBecomeAscii)
{
    const struct {
        const char* utf8;
        const char* ascii;
    } cases[] = {
        {"０１２３４５６７８９", "0123456789"},
        {"２００９／０６／１５", "2009／06／15"},
        {"－１２年", "－12年"},  // a full-width sign stays: the dialogs refuse it
        {"1２3　", "123　"},
        {"ー＋１", "ー＋1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(digits::AsciiFromUtf8(c.utf8), c.ascii) << c.utf8;
    }
}

TEST(Digits, ABrokenCharacterIsKept)
{
    // EF BC are the first two of the three bytes of a full-width digit (１ is EF BC 91), so the
    // text ends inside a character.
    EXPECT_EQ(digits::AsciiFromUtf8("1\xEF\xBC"), "1\xEF\xBC");
}

}  // namespace

#include "io/Digits.h"

#include "io/Cp932.h"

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
        std::size_t length;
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
        std::string cp932, expected;
        ASSERT_TRUE(cp932::FromUtf8(c.utf8, cp932)) << c.utf8;
        ASSERT_TRUE(cp932::FromUtf8(c.ascii, expected)) << c.ascii;
        EXPECT_EQ(digits::AsciiFromCp932(cp932), expected) << c.utf8;
    }
}

TEST(Digits, ACp932TrailByteIsNeverTheStartOfADigit)
{
    // "モ" is 0x83 0x82; with "O" after it, the bytes from its second on look like "０".
    const std::string text = "\x83\x82O\x82O";
    EXPECT_EQ(digits::AsciiFromCp932(text), "\x83\x82O0");
    // A lead byte at the very end is kept as it is.
    EXPECT_EQ(digits::AsciiFromCp932("1\x82"), "1\x82");
    EXPECT_EQ(digits::AsciiFromUtf8("1\xEF\xBC"), "1\xEF\xBC");
}

}  // namespace

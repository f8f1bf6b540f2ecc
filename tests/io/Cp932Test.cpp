/*
 * Checks the CP932 conversions with glibc's iconv as the reference for both the bytes and their
 * count. One test takes a mixed string to CP932 and back and then feeds in broken input. The other
 * runs a table of texts through FirstUnheld and EncodedLength, where iconv's refusal decides
 * whether a character must be reported.
 */
#include "io/Cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's own conversion of UTF-8 text to CP932; empty when it refuses.
std::string IconvToCp932(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // A UTF-8 character gives at most two CP932 bytes, so this is always room enough; outLeft then
    // tells how much of the tail to cut off.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* outp = out.data();
    size_t inLeft = utf8.size(), outLeft = out.size();
    size_t rc = iconv(cd, &in, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Cp932, ConversionsBothWays)
{
    const std::string mixed = "旧 閏%2d月 ﾃｽﾄ ＡＢ①～\\";
    const std::string bytes = IconvToCp932(mixed);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(cp932::ToUtf8(bytes), mixed);
    std::string back = "kept";
    EXPECT_TRUE(cp932::FromUtf8(mixed, back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(cp932::EncodedLength(mixed), bytes.size());

    // A byte that is not CP932 shows as U+FFFD and the rest survives.
    EXPECT_EQ(cp932::ToUtf8(std::string("A\xA0"
                                        "B\x8b",
                                        4)),
              "A\xEF\xBF\xBD"
              "B\xEF\xBF\xBD");

    // The emoji follows three characters that do convert, so a partly written "abc" would show
    // here.
    std::string out = "kept";
    EXPECT_FALSE(cp932::FromUtf8("abc\xF0\x9F\x8E\x82", out));  // 🎂 has no CP932 code
    EXPECT_EQ(out, "kept");
}

TEST(Cp932, WhatItCannotHold)
{
    struct Case {
        std::string utf8;
        std::string unheld;
        char32_t code;
        std::size_t length;  // in CP932, the unheld character as one byte
    };
    // 誕生日🎂 is three characters of two bytes and one unheld byte, 3 * 2 + 1 = 7; the half-width
    // ｶﾀｶﾅ takes one byte each, 4.
    const Case cases[] = {
        {"誕生日🎂", "🎂", 0x1F382, 7}, {"𠮷野家", "𠮷", 0x20BB7, 5}, {"葛󠄀飾", "\xF3\xA0\x84\x80", 0xE0100, 5},
        {"Müller", "ü", 0xFC, 6},     {"ｶﾀｶﾅ", "", 0, 4},           {"髙島屋", "", 0, 6},
    };
    for (const Case& c : cases) {
        const cp932::Unheld unheld = cp932::FirstUnheld(c.utf8);
        const std::string expected = IconvToCp932(c.utf8);
        if (expected.empty()) {
            EXPECT_FALSE(unheld.bytes.empty()) << c.utf8;
        } else {
            EXPECT_TRUE(unheld.bytes.empty()) << c.utf8;
            EXPECT_EQ(cp932::EncodedLength(c.utf8), expected.size()) << c.utf8;
        }
        if (!c.unheld.empty()) {
            EXPECT_EQ(unheld.bytes, c.unheld) << c.utf8;
            EXPECT_EQ(unheld.code, c.code) << c.utf8;
            EXPECT_EQ(cp932::EncodedLength(c.utf8), c.length) << c.utf8;
        }
    }
}

}  // namespace

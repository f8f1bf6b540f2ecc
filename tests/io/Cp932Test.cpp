#include "io/Cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's own conversion of UTF-8 text to CP932; empty when it refuses.
std::string IconvToCp932(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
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

std::string Utf8Of(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The literal table agrees with iconv on every code point of the basic plane.
TEST(Cp932, TableMatchesIconvForEveryCodePoint)
{
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string expected = IconvToCp932(Utf8Of(cp));
        const int code = cp932::Encode(cp);
        std::string actual;
        if (code > 0xFF)
            actual += static_cast<char>(code >> 8);
        if (code >= 0)
            actual += static_cast<char>(code & 0xFF);
        ASSERT_EQ(actual, expected) << std::hex << static_cast<unsigned>(cp);
    }
}

inline constexpr Cp932Literal kMixed{"旧 閏%2d月 ﾃｽﾄ ＡＢ①～\\"};
inline constexpr Cp932Literal kKeyword{"十干・甲"};
inline constexpr Cp932Literal kEmpty{""};

TEST(Cp932, LiteralsMatchIconv)
{
    for (auto [bytes, utf8] : {std::pair{kMixed.view(), kMixed.utf8()},
                               {kKeyword.view(), kKeyword.utf8()},
                               {kEmpty.view(), kEmpty.utf8()}}) {
        EXPECT_EQ(std::string(bytes), IconvToCp932(utf8)) << utf8;
    }
    static_assert(kKeyword.size() == 8);
    EXPECT_STREQ(kKeyword.c_str(), "\x8f\x5c\x8a\xb1\x81\x45\x8d\x62");
}

TEST(Cp932, RuntimeConversions)
{
    EXPECT_EQ(cp932::ToUtf8(kMixed.view()), kMixed.utf8());
    // A byte that is not CP932 shows as U+FFFD and the rest survives.
    EXPECT_EQ(cp932::ToUtf8(std::string("A\xA0"
                                        "B\x8b",
                                        4)),
              "A\xEF\xBF\xBD"
              "B\xEF\xBF\xBD");

    std::string out = "kept";
    EXPECT_FALSE(cp932::FromUtf8("abc\xF0\x9F\x98\x80", out));  // an emoji has no CP932 code
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(cp932::FromUtf8(kKeyword.utf8(), out));
    EXPECT_EQ(out, kKeyword.view());
}

}  // namespace

#include "io/TerminalText.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, ControlCharactersAndBytesThatAreNoUtf8AreEscapedOrReplaced)
{
    const struct {
        std::string_view text;
        const char* escaped;
        const char* replaced;
    } cases[] = {
        {"plain 日本語 text", "plain 日本語 text", "plain 日本語 text"},
        {"two\nlines", "two\\nlines", "two?lines"},
        {"tab\there\r", "tab\\there\\r", "tab?here?"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m", "?[31mred?[0m"},
        {std::string_view("nul\0del\x7f", 8), "nul\\x00del\\x7f", "nul?del?"},
        {"c1 \xc2\x9b"
         "2J",
         "c1 \\u009b2J", "c1 ?2J"},  // CSI as a UTF-8 character
        {"\xc2\xa0 and \xf0\x9f\x98\x80", "\xc2\xa0 and \xf0\x9f\x98\x80", "\xc2\xa0 and \xf0\x9f\x98\x80"},
        // Bytes that are no UTF-8 character: a stray byte, a cut character, an overlong form,
        // a surrogate, one above U+10FFFF.
        {"\xff and \xe5\xa4", "\\xff and \\xe5\\xa4", "? and ??"},
        {"ends in \xc2", "ends in \\xc2", "ends in ?"},
        {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80", "?? ??? ????"},
        {"\xe5\xa4\xa7\xe5", "\xe5\xa4\xa7\\xe5", "\xe5\xa4\xa7?"},  // 大 and a cut one
        {"back\\slash", "back\\slash", "back\\slash"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(EscapeControls(k.text), k.escaped);
        EXPECT_EQ(ReplaceControls(k.text), k.replaced);
    }
}

}  // namespace

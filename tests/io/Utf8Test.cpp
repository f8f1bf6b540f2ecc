#include "io/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Columns as a terminal gives them, cluster by cluster.
TEST(Utf8, WidthCountsWideCharactersAndEmojiAsTwo)
{
    const struct {
        std::string text;
        int width;
    } cases[] = {
        {"abc", 3},        {"誕生日🎂", 8},      {"👨‍👩‍👧", 2},
        {"葛󠄀飾", 4}, {"Cafe\xCC\x81", 4},  // e and a combining acute
        {"ｶﾚｰ", 3},        {"한국어", 6},       {"𠮷", 2},
        {"☺️", 2},  // with its emoji selector
        {"\x07", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8::Width(c.text), c.width) << c.text;
}

// A cut falls between user-perceived characters, never inside a ZWJ sequence or between a base
// and its variation selector or combining mark.
TEST(Utf8, CutsFallBetweenGraphemeClusters)
{
    const struct {
        std::string text;
        std::size_t max;
        std::size_t fit;
    } cases[] = {
        {"a👨‍👩‍👧", 5, 1},
        {"a👨‍👩‍👧", 19, 19},
        {"葛󠄀", 6, 0},
        {"葛󠄀a", 7, 7},
        {"e\xCC\x81", 1, 0},
        {"あい", 5, 3},
        {"あい", 100, 6},
        {"", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8::FitLength(c.text, c.max), c.fit) << c.text << " in " << c.max;
    EXPECT_EQ(utf8::FitColumns("誕生日🎂", 7), 9u);  // the emoji does not fit one column
    EXPECT_EQ(utf8::FitColumns("誕生日🎂", 8), 13u);
}

TEST(Utf8, BytesThatAreNoCharacterBecomeTheReplacementCharacter)
{
    EXPECT_EQ(utf8::Repaired("a\xFF"
                             "b\xE3\x81"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf8::Repaired("𠮷野家"), "𠮷野家");
}

}  // namespace

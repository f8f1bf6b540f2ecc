// Settings files no program wrote: the frame either starts from what can be read, with a
// position and a mode it can apply, or gets the settings error (a "[Frame]" line with nothing
// after it); nothing crashes.

#include "app/SettingsCases.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST(HostileSettings, GarbageStartsWithWhatCanBeRead)
{
    ExpectSettingsRead({
        {"64 KB of random bytes", RandomBytes(65536, 1), true, {300, 200, 0}},
        {"a 10 MB line", std::string(10 * 1024 * 1024, '['), true, {300, 200, 0}},
        {"a section cut by a NUL byte", "[Fr\0me]\n1,2,1\n"s, true, {300, 200, 0}},
        {"NUL bytes in the values", "[Frame]\n12\0,34,1\n"s, true, {12, 200, 0}},
        {"a section in the rest of a 600-byte line", std::string(511, ';') + "[Frame]\n5,6,1\n", true, {300, 200, 0}},
        {"signs and blanks", "[Frame]\n+7, -8,1\n", true, {0, 0, 1}},
        {"letters", "[Frame]\nleft,top,mode\n", true, {300, 200, 0}},
        {"bytes that are not CP932", "[Frame]\n\x81\xFF,\x80\n[Frame]\n9,9,2\n", true, {9, 9, 2}},
        {"a section at the very end after garbage", RandomBytes(1000, 2) + "\n[Frame]", false, {}},
    });
}

}  // namespace

#pragma once
// A settings file's text and what reading it gives: the shared check of the settings tests.

#include "app/SettingsFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct SettingsCase {
    const char* what;
    std::string text;
    bool ok;                   // false: the settings error
    FrameSettings expected{};  // when ok
};

inline void ExpectSettingsRead(const std::vector<SettingsCase>& cases)
{
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.WriteBytes("Tavrine.Ini", c.text);
        FrameSettings settings;
        ASSERT_EQ(ReadSettingsFile(folder.Path("Tavrine.Ini"), settings), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(settings.left, c.expected.left);
        EXPECT_EQ(settings.top, c.expected.top);
        EXPECT_EQ(settings.mode, c.expected.mode);
        EXPECT_EQ(settings.koyomi, c.expected.koyomi);
        EXPECT_EQ(settings.notify, c.expected.notify);
        EXPECT_EQ(settings.width, c.expected.width);
        EXPECT_EQ(settings.height, c.expected.height);
    }
}

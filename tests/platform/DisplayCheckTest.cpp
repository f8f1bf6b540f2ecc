#include "platform/DisplayCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayCheck, OnlyPluginsThatNeedADisplayServerNeedOne)
{
    const struct {
        const char* platforms;
        bool needs;
    } cases[] = {
        {"", true},  // Qt's default
        {"xcb", true},
        {"wayland", true},
        {"wayland-egl", true},
        {"xcb:nograb", true},
        {"wayland;xcb", true},
        {"offscreen", false},
        {"minimal", false},
        {"vnc:size=800x600", false},
        {"eglfs", false},
        {"xcb;offscreen", false},  // Qt falls back to the next
        {"offscreen;", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(NeedsDisplayServer(k.platforms), k.needs) << k.platforms;
}

}  // namespace

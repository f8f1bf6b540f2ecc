/*
 * Checks which Qt platform names call for a display server and when the program asks for X11
 * itself. RequestX11 makes its request by setting QT_QPA_PLATFORM to xcb, and
 * WithdrawPlatformRequest takes it back. The second test therefore puts that variable and DISPLAY
 * under an EnvScope for each row and reads the environment after the calls.
 */
#include "platform/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(DisplayCheck, OnlyPluginsThatNeedADisplayServerNeedOne)
{
    // Semicolons separate alternatives and a colon starts a plugin's options. One alternative that
    // works without a server is enough: "xcb;offscreen" needs none, "wayland;xcb" does.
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

// Sets or unsets an environment variable for the life of the scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : m_name(name)
    {
        // Copied before the change, because setenv and unsetenv may invalidate the text getenv
        // points to.
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvScope() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the scope; the test passes literals.
    const char* m_name;
    // Without a value the variable was unset and is unset again; an empty string is a value and is
    // put back as one.
    std::optional<std::string> m_old;
};

TEST(DisplayCheck, X11IsAskedForOnlyWhenItIsThereAndNoOneChose)
{
    const struct {
        const char* display;
        const char* platform;  // QT_QPA_PLATFORM
        std::vector<const char*> args;
        bool x11;
    } cases[] = {
        {":0", nullptr, {}, true},  // XWayland at hand, nothing chosen
        {":0", "", {}, true},
        {nullptr, nullptr, {}, false},  // no XWayland: Wayland natively
        {"", nullptr, {}, false},
        {":0", "wayland", {}, false},  // the user's choice stands
        {":0", "offscreen", {}, false},
        {":0", nullptr, {"-platform", "wayland"}, false},
        {":0", nullptr, {"--platform", "wayland"}, false},
        {":0", nullptr, {"-platform"}, true},  // no name after it: not a choice
    };
    for (const auto& k : cases) {
        EnvScope display("DISPLAY", k.display);
        EnvScope platform("QT_QPA_PLATFORM", k.platform);
        // Unlike main's argv, this one has no closing null pointer, so argc alone marks the end,
        // also in the row where -platform comes last.
        std::vector<char*> argv{const_cast<char*>("tavrine")};
        for (const char* arg : k.args)
            argv.push_back(const_cast<char*>(arg));
        const std::string what =
            std::string(k.display ? k.display : "(unset)") + " " + (k.platform ? k.platform : "(unset)");
        EXPECT_EQ(RequestX11(static_cast<int>(argv.size()), argv.data()), k.x11) << what;
        const char* now = std::getenv("QT_QPA_PLATFORM");
        if (k.x11) {
            EXPECT_STREQ(now, "xcb") << what;
            WithdrawPlatformRequest();
            // Unset even in the row that began with an empty string: the withdrawal removes the
            // variable and does not bring back its earlier value.
            EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr) << what;
        } else {
            EXPECT_EQ(now ? std::string(now) : "(unset)", k.platform ? k.platform : "(unset)") << what;
        }
    }
}

}  // namespace

/*
 * Checks that the help page names the keys of the accelerator table. The test reads the page,
 * keeps the part from its keys section to the end, and searches that for the markup each table
 * entry should have there, built from Modifier and Shown.
 */
#include "resources/Menus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// How the page writes a key of the table.
std::string Shown(std::string_view key)
{
    static const struct {
        std::string_view key, shown;
    } kNames[] = {
        {"Left", "<kbd>←</kbd>"},       {"Right", "<kbd>→</kbd>"},      {"Up", "<kbd>↑</kbd>"},
        {"Down", "<kbd>↓</kbd>"},       {"PgUp", "<kbd>Page Up</kbd>"}, {"PgDown", "<kbd>Page Down</kbd>"},
        {"Return", "<kbd>Enter</kbd>"}, {"Enter", "<kbd>Enter</kbd>"},  {"Menu", "アプリケーションキー"},
    };
    for (const auto& name : kNames) {
        if (name.key == key)
            return std::string(name.shown);
    }
    return "<kbd>" + std::string(key) + "</kbd>";
}

std::string Modifier(KeyModifier modifier)
{
    switch (modifier) {
    case KeyModifier::Ctrl:
        return "<kbd>Ctrl</kbd>+";
    case KeyModifier::Shift:
        return "<kbd>Shift</kbd>+";
    case KeyModifier::Alt:
        return "<kbd>Alt</kbd>+";
    case KeyModifier::None:
        break;
    }
    return {};
}

TEST(HelpPage, ListsEveryKeyOfTheWindow)
{
    std::ifstream file(TAVRINE_HELP_PAGE);
    ASSERT_TRUE(file) << TAVRINE_HELP_PAGE;
    std::stringstream page;
    page << file.rdbuf();
    const std::string text = page.str();
    // Starting here keeps a mention earlier in the page from counting. If the id is absent, find
    // gives npos and substr throws std::out_of_range, so the test fails instead of searching the
    // whole page.
    const std::string keys = text.substr(text.find("id=\"keys\""));
    for (const Accelerator& accelerator : AcceleratorTable()) {
        const std::string shown = Modifier(accelerator.modifier) + Shown(accelerator.key);
        EXPECT_NE(keys.find(shown), std::string::npos) << shown;
    }
}

}  // namespace

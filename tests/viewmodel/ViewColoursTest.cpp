#include "viewmodel/EventKinds.h"
#include "viewmodel/ViewStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// WCAG 2's relative luminance and contrast ratio.
double Luminance(const Rgb& c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double Contrast(const Rgb& a, const Rgb& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Pair {
    std::string what;
    Rgb text;
    Rgb ground;
};

// Every text the view draws on every ground it draws it on: the day cells on their own grounds
// and the two marks, the week cells and weekday headings likewise, the four lines, the 暦注
// mark, the lists' rows.
std::vector<Pair> PairsInUse()
{
    std::vector<Pair> pairs;
    for (const TextStyle& day : kDayCellStyles) {
        for (const Rgb& ground : {day.background, kTodayBackground, kDisplayedDayBackground})
            pairs.push_back({"day", day.text, ground});
    }
    for (const TextStyle& week : kWeekCellStyles) {
        for (const Rgb& ground : {week.background, kTodayBackground})
            pairs.push_back({"week", week.text, ground});
    }
    for (const TextStyle& line : kPanelLineStyles)
        pairs.push_back({"line", line.text, line.background});
    for (const Rgb& ground : {kWeekCellStyles[0].background, kTodayBackground})
        pairs.push_back({"mark", kWeekMarkColour, ground});
    pairs.push_back({"row", kRowText, kRowBackground});
    for (const EventKindFacts& kind : kEventKinds)
        pairs.push_back({"kind " + std::string(kind.dumpKind), kind.colour, kRowBackground});
    return pairs;
}

std::string Text(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// On a dark desktop every text keeps at least 4.5:1 to its ground.
TEST(ViewColours, DarkTwinsKeepTheContrast)
{
    for (const Pair& p : PairsInUse()) {
        const Rgb text = DarkTwin(p.text), ground = DarkTwin(p.ground);
        EXPECT_GE(Contrast(text, ground), 4.5) << p.what << ": " << Text(text) << " on " << Text(ground);
    }
}

// The twins mean what the light colours mean: every colour in use has one, light grounds turn
// dark and the texts lighter than them, a text keeps its strongest channel (red stays red, blue blue, green
// green), and the marks of today and of the displayed day stay apart from the days' grounds and
// from each other.
TEST(ViewColours, DarkTwinsKeepTheMeanings)
{
    const auto lightness = [](const Rgb& c) { return (std::max({c.r, c.g, c.b}) + std::min({c.r, c.g, c.b})) / 2; };
    const auto strongest = [](const Rgb& c) {
        return c.r > c.g && c.r > c.b ? 'r' : c.g > c.r && c.g > c.b ? 'g' : c.b > c.r && c.b > c.g ? 'b' : '-';
    };
    for (const Pair& p : PairsInUse()) {
        SCOPED_TRACE(p.what + " " + Text(p.text) + " on " + Text(p.ground));
        EXPECT_NE(DarkTwin(p.text), p.text);
        EXPECT_NE(DarkTwin(p.ground), p.ground);
        EXPECT_GT(lightness(p.ground), 127);
        EXPECT_LT(lightness(DarkTwin(p.ground)), 128);
        EXPECT_LT(Luminance(p.text), Luminance(p.ground));
        EXPECT_GT(Luminance(DarkTwin(p.text)), Luminance(DarkTwin(p.ground)));
        EXPECT_EQ(strongest(DarkTwin(p.text)), strongest(p.text));
    }
    for (const Rgb& ground : {kFormBackground, kListBackground})
        EXPECT_LT(lightness(DarkTwin(ground)), 128) << Text(ground);
    const Rgb today = DarkTwin(kTodayBackground), shown = DarkTwin(kDisplayedDayBackground);
    EXPECT_NE(today, shown);
    for (const TextStyle& day : kDayCellStyles) {
        EXPECT_NE(today, DarkTwin(day.background));
        EXPECT_NE(shown, DarkTwin(day.background));
    }
    EXPECT_EQ(DarkTwin({1, 2, 3}), (Rgb{1, 2, 3}));  // not the view's: as it is
}

}  // namespace

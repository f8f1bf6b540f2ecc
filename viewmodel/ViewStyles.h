#pragma once
// The colours of the calendar view as data: the day-cell schemes, the label styles of the week
// row and the information lines and the two cell marks (a kind's row colour: EventKinds.h).

#include "definitions/Event.h"

#include <cstdint>

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

struct TextStyle {
    Rgb text;        // text colour
    bool bold;       // bold weight
    Rgb background;  // background colour
    friend constexpr bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Colour of a day: Sunday or holiday, Saturday, other weekday, day of an adjacent month.
enum class CellTone { Red, Blue, Black, OtherMonth };

// Day cells of the month grid, indexed by CellTone.
inline constexpr TextStyle kDayCellStyles[] = {
    {{250, 20, 20}, true, {235, 240, 245}},
    {{20, 20, 250}, true, {235, 240, 245}},
    {{20, 20, 20}, true, {235, 240, 245}},
    {{20, 100, 20}, true, {220, 225, 230}},
};

// Week cells and weekday headers (label styles), indexed by CellTone Red, Blue or Black.
inline constexpr TextStyle kWeekCellStyles[] = {
    {{250, 20, 20}, true, {245, 250, 250}},
    {{20, 20, 250}, true, {245, 250, 250}},
    {{20, 20, 20}, true, {245, 250, 250}},
};

// The four information lines, each with its own label style.
enum class PanelLine { Header, Japanese, OldDate, Moon };

// Indexed by PanelLine.
inline constexpr TextStyle kPanelLineStyles[] = {
    {{80, 10, 100}, false, {250, 240, 230}},
    {{50, 10, 100}, false, {240, 230, 250}},
    {{100, 20, 20}, false, {230, 250, 240}},
    {{20, 100, 20}, false, {240, 250, 230}},
};

// Backgrounds that mark one cell.
inline constexpr Rgb kDisplayedDayBackground{180, 255, 255};
inline constexpr Rgb kTodayBackground{255, 255, 180};

// The ring and character of a week cell's 暦注 mark, apart from the day's own colour.
inline constexpr Rgb kWeekMarkColour{160, 80, 0};

// The form's ground between the controls; the lists' ground, their rows' ground and text.
inline constexpr Rgb kFormBackground{220, 225, 225};
inline constexpr Rgb kListBackground{220, 250, 250};
inline constexpr Rgb kRowBackground{245, 255, 225};
inline constexpr Rgb kRowText{20, 20, 160};

struct ColourTwin {
    Rgb light;
    Rgb dark;
};

// The dark twin of each colour of the view (above, and the kinds' row colours), for a dark
// desktop: the same meanings, light text on dark grounds, every text at least 4.5:1 to its ground.
inline constexpr ColourTwin kDarkTwins[] = {
    // Texts: Sundays and holidays, Saturdays, other days, the neighbouring months.
    {{250, 20, 20}, {255, 140, 140}},
    {{20, 20, 250}, {150, 175, 255}},
    {{20, 20, 20}, {235, 235, 235}},
    {{20, 100, 20}, {120, 215, 120}},  // also the moon line
    {{80, 10, 100}, {225, 195, 255}},
    {{50, 10, 100}, {205, 195, 255}},
    {{100, 20, 20}, {255, 190, 190}},
    {{160, 80, 0}, {255, 170, 80}},
    {{20, 20, 160}, {175, 195, 255}},
    // The kinds' row colours.
    {{255, 0, 0}, {255, 140, 140}},
    {{0, 0, 255}, {150, 175, 255}},
    {{0, 140, 0}, {120, 215, 120}},
    {{0, 0, 0}, {235, 235, 235}},
    // Grounds: the days, the neighbouring months, the week row, the four lines, the two marks.
    {{235, 240, 245}, {38, 42, 48}},
    {{220, 225, 230}, {28, 31, 36}},
    {{245, 250, 250}, {42, 46, 48}},
    {{250, 240, 230}, {56, 46, 40}},
    {{240, 230, 250}, {48, 40, 60}},
    {{230, 250, 240}, {34, 52, 44}},
    {{240, 250, 230}, {40, 52, 32}},
    {{180, 255, 255}, {0, 70, 80}},
    {{255, 255, 180}, {72, 64, 0}},
    {{220, 225, 225}, {48, 52, 52}},
    {{220, 250, 250}, {24, 40, 44}},
    {{245, 255, 225}, {36, 44, 30}},
};

// A colour of the view as a dark desktop shows it; one without a twin stays.
constexpr Rgb DarkTwin(const Rgb& light)
{
    for (const ColourTwin& twin : kDarkTwins) {
        if (twin.light == light)
            return twin.dark;
    }
    return light;
}

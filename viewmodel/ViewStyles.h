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

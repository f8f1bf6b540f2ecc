#pragma once
// Menus, accelerators and toolbars as data.

#include "viewmodel/LayoutMetrics.h"

#include <span>
#include <string_view>

struct MenuItem {
    std::string_view text;   // "" for a separator
    int command;             // 0 for a separator
    bool checkable = false;  // a toggle, shown with a check mark while it is on
};

struct MenuPopup {
    std::string_view title;
    std::span<const MenuItem> items;
};

// Menu 127 (full mode), 153 (month and week modes) or 174 (schedule item); empty if unknown.
std::span<const MenuPopup> MenuResource(int id);

enum class KeyModifier { None, Ctrl, Shift, Alt };

struct Accelerator {
    KeyModifier modifier;
    std::string_view key;  // a key name as Qt spells it ("Left", "PgUp", "F6", "C")
    int command;
};

// Accelerator table 127.
std::span<const Accelerator> AcceleratorTable();

struct FaceColour {
    int r, g, b;
};

struct ToolbarButton {
    int command;
    std::string_view face;  // the text drawn on the button
};

struct ToolbarResource {
    int id;
    ButtonFace face;          // its size: LayoutMetrics::Face
    FaceColour text, ground;  // face colours
    bool narrowGlyph;         // the coloured ground is narrower than the face, centred on grey
    bool bottom;              // at the bottom edge of the frame
    std::span<const ToolbarButton> buttons;
    std::string_view name;  // what a screen reader calls the bar
};

// Toolbar 134, 169 or 186; nullptr if unknown. Toolbar 169 has two groups of colours: see
// ToolbarFaceColours.
const ToolbarResource* ToolbarById(int id);

// Face colours of one button (toolbar 169 mixes date buttons and mode buttons).
void ToolbarFaceColours(const ToolbarResource& bar, int command, FaceColour& text, FaceColour& ground, bool& narrow);

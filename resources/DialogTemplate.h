#pragma once
// A dialog template as data: caption, font and controls, every position and size in dialog
// units. Texts are UTF-8.

#include <span>
#include <string_view>

enum class ControlKind {
    Text,        // static text, left-aligned unless kStyleCentred
    Icon,        // a picture; `image` names it
    Edit,        // one line, or several with kStyleMultiLine
    RichEdit,    // as Edit; the dialog may give it its own character format
    ComboBox,    // with an edit field, or a list only with kStyleDropDownList
    PushButton,  // kStyleDefault: pressed by Enter
    CheckBox,    // an automatic tick box
};

// Style flags of a control; each applies to the kinds named beside it.
enum ControlStyle : unsigned {
    kStyleCentred = 1u << 0,        // text, edits: centred text
    kStyleBorder = 1u << 1,         // edits: a frame
    kStyleTabStop = 1u << 2,        // edits, check boxes: reached by Tab (buttons and combos always are)
    kStyleAutoHScroll = 1u << 3,    // multi-line edits: lines scroll instead of wrapping
    kStyleMultiLine = 1u << 4,      // edits
    kStyleReadOnly = 1u << 5,       // edits
    kStyleWantReturn = 1u << 6,     // multi-line edits: Enter makes a new line, not the default button
    kStyleVScroll = 1u << 7,        // multi-line edits: a vertical scroll bar always
    kStyleStaticEdge = 1u << 8,     // edits: a frame
    kStyleSorted = 1u << 9,         // combo boxes: the list in sorted order
    kStyleDropDownList = 1u << 10,  // combo boxes: no edit field
    kStyleDefault = 1u << 11,       // push buttons: the default button
};

struct DialogRect {
    int x, y, cx, cy;
};

inline constexpr int kNoControlId = -1;

struct DialogControl {
    ControlKind kind;
    int id;                                   // kNoControlId when the program never addresses it
    std::string_view text;                    // caption of texts, buttons and tick boxes
    DialogRect rect;                          // combo box: cy is the height with the list open
    unsigned style;                           // ControlStyle flags
    int image;                                // icon: its resource id
    std::span<const std::string_view> items;  // combo box: the list
    std::string_view name;                    // edits, combo boxes without a text beside them: what they hold
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    std::string_view fontFace;  // "" for the application's default font
    int fontPoints;
    int cx, cy;  // client area
    std::span<const DialogControl> controls;
};

// Controls as a template lists them. A text names the edit or combo box after it; an edit or
// combo box with no text before it takes the text right after it (a unit behind a number), and
// one with neither carries its own name.

constexpr DialogControl TextControl(std::string_view text, DialogRect rect, unsigned style = 0)
{
    return {ControlKind::Text, kNoControlId, text, rect, style, 0, {}, {}};
}

constexpr DialogControl IconControl(int image, DialogRect rect)
{
    return {ControlKind::Icon, kNoControlId, {}, rect, 0, image, {}, {}};
}

constexpr DialogControl EditControl(int id, DialogRect rect, unsigned style, std::string_view name = {})
{
    return {ControlKind::Edit, id, {}, rect, style, 0, {}, name};
}

constexpr DialogControl RichEditControl(int id, DialogRect rect, unsigned style, std::string_view name = {})
{
    return {ControlKind::RichEdit, id, {}, rect, style, 0, {}, name};
}

constexpr DialogControl ComboControl(int id, DialogRect rect, unsigned style,
                                     std::span<const std::string_view> items = {}, std::string_view name = {})
{
    return {ControlKind::ComboBox, id, {}, rect, style, 0, items, name};
}

constexpr DialogControl ButtonControl(int id, std::string_view text, DialogRect rect, unsigned style = 0)
{
    return {ControlKind::PushButton, id, text, rect, style, 0, {}, {}};
}

constexpr DialogControl CheckControl(int id, std::string_view text, DialogRect rect, unsigned style = 0)
{
    return {ControlKind::CheckBox, id, text, rect, style, 0, {}, {}};
}

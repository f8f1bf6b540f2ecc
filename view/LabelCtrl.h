#pragma once
// A text cell of the view: centred, sunken, never showing a selection, in one of seven styles.

#include "platform/Label.h"
#include "viewmodel/ViewStyles.h"

enum class LabelStyle { Red, Blue, Black, Header, Japanese, OldDate, Moon };

class CLabelCtrl : public Label {
    Q_OBJECT
public:
    explicit CLabelCtrl(QWidget* parent = nullptr);

    void SetStyle(LabelStyle style);
    // Text colour, weight and background of any style.
    void ApplyStyle(const TextStyle& style);
    void SetBackgroundColour(const Rgb& background);
};

// Whether the desktop's palette is dark: its window colour's lightness below the middle.
bool DarkDesktop();
// A colour of the view as the desktop shows it: its dark twin on a dark desktop.
QColor ToQColor(const Rgb& rgb);

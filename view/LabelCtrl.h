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

QColor ToQColor(const Rgb& rgb);

#include "LabelCtrl.h"

namespace {

// Indexed by LabelStyle: the week-cell tones, then the four information lines.
constexpr TextStyle kLabelStyles[] = {
    kWeekCellStyles[static_cast<int>(CellTone::Red)],        kWeekCellStyles[static_cast<int>(CellTone::Blue)],
    kWeekCellStyles[static_cast<int>(CellTone::Black)],      kPanelLineStyles[static_cast<int>(PanelLine::Header)],
    kPanelLineStyles[static_cast<int>(PanelLine::Japanese)], kPanelLineStyles[static_cast<int>(PanelLine::OldDate)],
    kPanelLineStyles[static_cast<int>(PanelLine::Moon)],
};

}  // namespace

QColor ToQColor(const Rgb& rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

CLabelCtrl::CLabelCtrl(QWidget* parent) : Label(parent)
{
    SetAlignment(Align::Centre);
}

void CLabelCtrl::SetStyle(LabelStyle style)
{
    ApplyStyle(kLabelStyles[static_cast<int>(style)]);
}

void CLabelCtrl::ApplyStyle(const TextStyle& style)
{
    SetTextColour(ToQColor(style.text));
    SetBold(style.bold);
    SetBackgroundColour(style.background);
}

void CLabelCtrl::SetBackgroundColour(const Rgb& background)
{
    SetBackground(ToQColor(background));
}

/*
 * Applies the view's text styles to label cells and converts their colours for the desktop.
 * SetStyle looks up a table entry, ApplyStyle sets its parts, and ToQColor picks the light or dark
 * colour at the moment of the call, so styles must be applied again after a palette change.
 */
#include "LabelCtrl.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Indexed by LabelStyle: the week-cell tones, then the four information lines.
constexpr TextStyle kLabelStyles[] = {
    kWeekCellStyles[static_cast<int>(CellTone::Red)],        kWeekCellStyles[static_cast<int>(CellTone::Blue)],
    kWeekCellStyles[static_cast<int>(CellTone::Black)],      kPanelLineStyles[static_cast<int>(PanelLine::Header)],
    kPanelLineStyles[static_cast<int>(PanelLine::Japanese)], kPanelLineStyles[static_cast<int>(PanelLine::OldDate)],
    kPanelLineStyles[static_cast<int>(PanelLine::Moon)],
};

}  // namespace

bool DarkDesktop()
{
    // Lightness runs from 0 to 255, so 127 still counts as dark and 128 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor ToQColor(const Rgb& rgb)
{
    const Rgb shown = DarkDesktop() ? DarkTwin(rgb) : rgb;
    return QColor(shown.r, shown.g, shown.b);
}

CLabelCtrl::CLabelCtrl(QWidget* parent) : Label(parent)
{
    SetAlignment(Align::Centre);
}

void CLabelCtrl::SetStyle(LabelStyle style)
{
    // The value is used as an unchecked index, so the enum and the table must keep the same order.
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

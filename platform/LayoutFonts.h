#pragma once
// The layout metrics of the fonts in use: the dialog units of a dialog font and the screen's
// logical resolution, beside the view's sizes.

#include "viewmodel/LayoutMetrics.h"

#include <QRect>
#include <QSize>

class QFont;

inline QRect ToQRect(const PixelRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

inline QSize ToQSize(const PixelSize& s)
{
    return {s.width, s.height};
}

// The metrics of the screen: its resolution (the dialog units those of the shipped font).
LayoutMetrics ScreenLayout();

// The metrics with the dialog units of `dialogFont`.
LayoutMetrics MeasureLayout(const QFont& dialogFont);

// The metrics with the view's sizes for `font`: the shipped ones, or larger in proportion
// where a text the view shows in that font would not fit its place.
LayoutMetrics MeasureView(const QFont& font, const LayoutMetrics& metrics);

// Whether every text the view shows fits its place at these metrics in `font`.
bool ViewFits(const QFont& font, const LayoutMetrics& metrics);

// The view's font at metrics grown from those of the desktop's font (whose cell is
// `naturalCell`): the desktop's font grown in proportion, or less where its texts would not fit.
// At the natural cell, the desktop's font itself.
QFont ViewFont(const LayoutMetrics& metrics, int naturalCell);

// The program's metrics: the dialog units of the view's form (its template's font) and the
// view's sizes for the desktop's font, measured at the first call, once the application exists.
const LayoutMetrics& LayoutMetricsInUse();

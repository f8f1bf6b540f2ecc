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

// The program's metrics: the dialog units of the view's form (its template's font), measured
// at the first call, once the application exists.
const LayoutMetrics& LayoutMetricsInUse();

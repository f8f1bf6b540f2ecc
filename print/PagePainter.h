#pragma once
// Paints the printed pages (viewmodel/PrintPages.h) on paper: a printer or a PDF writer.

#include "viewmodel/PrintPages.h"

#include <QColor>

#include <vector>

class QPagedPaintDevice;
class QPainter;
class QRectF;

// The lines of the month grid; no text has this colour, so a page shows where text would
// cross a line.
inline constexpr QColor kPrintGridColour{128, 128, 128};

// One page in `area` (device units).
void PaintPage(QPainter& painter, const QRectF& area, const PrintPage& page);

// Each page on a sheet of its own, within the device's margins.
void PaintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages);

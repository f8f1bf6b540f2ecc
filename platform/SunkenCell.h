#pragma once
// A text cell's ground within its two-pixel sunken edge, the edge as qDrawWinPanel draws it.
// Where the painter maps logical pixels one to one onto the device, the colours are opaque and
// the cell is larger than its edge, five nested fills draw it (a fraction of the cost of the
// edge's polylines); else qDrawWinPanel and a fill of the inside.

class QColor;
class QPainter;
class QPalette;
class QRect;

void DrawSunkenCell(QPainter& painter, const QRect& rect, const QPalette& palette, const QColor& ground);

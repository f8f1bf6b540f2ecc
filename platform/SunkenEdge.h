#pragma once
// The two-pixel sunken edge of a text cell, as qDrawWinPanel draws it: in whole-pixel strips
// where the painter maps logical pixels one to one onto the device and the edge is larger than
// its two pixels each side (a fraction of the cost of the polylines); else by qDrawWinPanel.

class QPainter;
class QPalette;
class QRect;

void DrawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette);

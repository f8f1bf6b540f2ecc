/*
 * Draws a cell's sunken edge as eight strips one pixel thick, which cover the two-pixel ring
 * without overlapping and leave the inside untouched; cells and painters unfit for that go to
 * qDrawWinPanel.
 */
#include "SunkenEdge.h"

#include <QPainter>
#include <QPalette>
#include <QRect>
#include <qdrawutil.h>

namespace {

// Whether a logical pixel is one whole device pixel.
bool OneToOne(const QPainter& painter)
{
    const QTransform transform = painter.deviceTransform();
    // Scaling or rotation gives a higher type; a shift must be by whole pixels.
    return transform.type() <= QTransform::TxTranslate && transform.dx() == qRound(transform.dx()) &&
           transform.dy() == qRound(transform.dy());
}

}  // namespace

void DrawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    // At a width of 4 the inner top strip, w - 4, would have no length left.
    if (w <= 4 || h <= 4 || !OneToOne(painter) || painter.renderHints().testFlag(QPainter::Antialiasing)) {
        qDrawWinPanel(&painter, rect, palette, true);
        return;
    }
    // Outer: dark above and left, light below and right; inner: shadow, then midlight.
    painter.fillRect(x, y, 1, h - 1, palette.dark().color());
    // In a 10 by 8 cell dark takes columns 1 to 8 here, so the top right corner is left to the
    // light strip.
    painter.fillRect(x + 1, y, w - 2, 1, palette.dark().color());
    painter.fillRect(x, y + h - 1, w, 1, palette.light().color());
    painter.fillRect(x + w - 1, y, 1, h - 1, palette.light().color());
    painter.fillRect(x + 1, y + 1, 1, h - 3, palette.shadow().color());
    painter.fillRect(x + 2, y + 1, w - 4, 1, palette.shadow().color());
    painter.fillRect(x + 1, y + h - 2, w - 2, 1, palette.midlight().color());
    painter.fillRect(x + w - 2, y + 1, 1, h - 3, palette.midlight().color());
}

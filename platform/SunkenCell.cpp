#include "SunkenCell.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QPalette>
#include <QRect>

namespace {

// Whether a logical pixel is one whole device pixel.
bool OneToOne(const QPainter& painter)
{
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == qRound(transform.dx()) &&
           transform.dy() == qRound(transform.dy());
}

}  // namespace

void DrawSunkenCell(QPainter& painter, const QRect& rect, const QPalette& palette, const QColor& ground)
{
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    // Outer: dark above and left, light below and right; inner: shadow, then midlight.
    const QColor light = palette.light().color();
    const QColor dark = palette.dark().color();
    const QColor midlight = palette.midlight().color();
    const QColor shadow = palette.shadow().color();
    const bool opaque = light.alpha() == 255 && dark.alpha() == 255 && midlight.alpha() == 255 &&
                        shadow.alpha() == 255 && ground.alpha() == 255;
    if (w <= 4 || h <= 4 || !opaque || !OneToOne(painter) || painter.renderHints().testFlag(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        qDrawWinPanel(&painter, rect, palette, true);
        painter.fillRect(rect.adjusted(2, 2, -2, -2), ground);
        return;
    }
    // Each fill leaves the last column and row of the one before it.
    painter.fillRect(x, y, w, h, light);
    painter.fillRect(x, y, w - 1, h - 1, dark);
    painter.fillRect(x + 1, y + 1, w - 2, h - 2, midlight);
    painter.fillRect(x + 1, y + 1, w - 3, h - 3, shadow);
    painter.fillRect(x + 2, y + 2, w - 4, h - 4, ground);
}

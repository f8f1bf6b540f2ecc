/*
 * Draws the icon from shapes whose positions are fractions of the requested size, so each size is
 * drawn afresh rather than scaled. AppIcon gathers six sizes into one QIcon; it uses QPixmap, so a
 * QGuiApplication must exist first.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>

QImage AppIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const qreal margin = s / 16;
    const QRectF leaf(margin, margin * 1.5, s - 2 * margin, s - 2.5 * margin);
    const qreal radius = s / 10;

    // The leaf: white paper with a red binding band on top.
    QPainterPath paper;
    paper.addRoundedRect(leaf, radius, radius);
    p.fillPath(paper, QColor(250, 250, 245));
    p.save();
    // The clip gives the band the leaf's rounded upper corners; restoring drops it before the
    // outline, which would otherwise lose its outer half.
    p.setClipPath(paper);
    p.fillRect(QRectF(leaf.left(), leaf.top(), leaf.width(), leaf.height() * 0.28), QColor(200, 30, 40));
    p.restore();
    // At 64 the outline is 2 wide; at 16 the minimum lifts it from 0.5 to 1.
    p.setPen(QPen(QColor(60, 60, 80), std::max(1.0, s / 32)));
    p.drawPath(paper);

    // A crescent moon on the paper, in the yellow of the mode buttons.
    const QRectF body(leaf.left() + leaf.width() * 0.22, leaf.top() + leaf.height() * 0.36, leaf.width() * 0.56,
                      leaf.height() * 0.56);
    QPainterPath moon;
    moon.addEllipse(body);
    QPainterPath bite;
    // The same ellipse moved right and up, so the crescent stays on the lower left.
    bite.addEllipse(body.translated(body.width() * 0.32, -body.height() * 0.12));
    p.fillPath(moon.subtracted(bite), QColor(230, 170, 0));
    return image;
}

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    return icon;
}

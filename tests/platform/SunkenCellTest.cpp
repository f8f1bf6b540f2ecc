/*
 * Compares the program's sunken cell with Qt's own drawing, pixel by pixel. Drawn renders a
 * rectangle either with DrawSunkenCell or with qDrawWinPanel and a filled inside, and the first
 * test holds the two images against each other. The second grabs a Label and a sunken panel frame
 * of the same size. Both tests use the palette of Distinct, so an edge line drawn in the wrong
 * role shows as a wrong colour.
 */
#include "platform/Label.h"
#include "platform/SunkenCell.h"

#include <qdrawutil.h>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Every role the edge could take in a colour of its own.
QPalette Distinct()
{
    QPalette palette;
    const QPalette::ColorRole roles[] = {QPalette::Light,  QPalette::Midlight, QPalette::Dark,   QPalette::Mid,
                                         QPalette::Shadow, QPalette::Button,   QPalette::Window, QPalette::Base};
    int n = 0;
    for (QPalette::ColorRole role : roles) {
        // With n from 0 to 7 the channels stay in range: the first role gets 20, 200, 60 and the
        // last 195, 60, 179.
        palette.setColor(role, QColor(20 + 25 * n, 200 - 20 * n, 60 + 17 * n));
        ++n;
    }
    return palette;
}

const QColor kGround(250, 240, 200);

QImage Drawn(QSize size, double scale, const QRect& rect, bool ours, const QColor& ground = kGround)
{
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(1, 2);  // as a widget's place in its window
    if (ours) {
        DrawSunkenCell(painter, rect, Distinct(), ground);
    } else {
        qDrawWinPanel(&painter, rect, Distinct(), true);
        painter.fillRect(rect.adjusted(2, 2, -2, -2), ground);
    }
    return image;
}

TEST(SunkenCell, SameAsWinPanelAndGroundAtEverySizeAndScale)
{
    // The small rectangles bring opposite edges together: two pixels on each side use up a 4 by 4
    // cell, while 5 by 5 leaves a single pixel of ground.
    const QRect rects[] = {{0, 0, 1, 1}, {0, 0, 2, 2}, {0, 0, 2, 9}, {1, 1, 8, 2},   {0, 0, 3, 7},
                           {2, 1, 4, 4}, {0, 0, 5, 5}, {3, 0, 6, 3}, {0, 0, 50, 25}, {4, 3, 63, 41}};
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const QRect& rect : rects) {
            for (const QColor& ground : {kGround, QColor(0, 0, 255, 100)}) {  // translucent: as drawn before
                SCOPED_TRACE(testing::Message() << scale << " " << ground.alpha() << " " << rect.x() << "," << rect.y()
                                                << " " << rect.width() << "x" << rect.height());
                // Leaves room for the painter's shift and two pixels more. A cell of 50 by 25 at
                // 0, 0 gets an image of 53 by 29 and ends before x = 51 and y = 27, so anything
                // drawn past its right or bottom side is seen.
                const QSize size(rect.right() + 4, rect.bottom() + 5);
                const QImage ours = Drawn(size, scale, rect, true, ground);
                const QImage theirs = Drawn(size, scale, rect, false, ground);
                ASSERT_EQ(ours.size(), theirs.size());
                for (int y = 0; y < ours.height(); ++y) {
                    for (int x = 0; x < ours.width(); ++x)
                        EXPECT_EQ(ours.pixel(x, y), theirs.pixel(x, y)) << x << "," << y;
                }
            }
        }
    }
}

// The label's edge is the one a sunken panel frame draws in the widget's style, its inside its ground.
TEST(SunkenCell, LabelEdgeAsTheStyleDrawsIt)
{
    // At a width of 4 the edge takes every column and no ground is left.
    for (const QSize size : {QSize(50, 25), QSize(4, 30), QSize(91, 17)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Label label;
        QFrame frame;
        frame.setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        for (QWidget* widget : {static_cast<QWidget*>(&label), static_cast<QWidget*>(&frame)}) {
            widget->setPalette(Distinct());
            widget->resize(size);
        }
        label.SetBackground(kGround);
        const QImage labelled = label.grab().toImage();
        const QImage framed = frame.grab().toImage();
        const QRect inside = label.contentsRect();
        // The loop decides by this one rectangle which rule a pixel falls under, so both widgets
        // must agree on it first.
        ASSERT_EQ(inside, frame.contentsRect());
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (inside.contains(x, y))
                    EXPECT_EQ(labelled.pixelColor(x, y), kGround) << x << "," << y;
                else
                    EXPECT_EQ(labelled.pixelColor(x, y), framed.pixelColor(x, y)) << x << "," << y;
            }
        }
    }
}

}  // namespace

/*
 * Paints the Label widget and judges it by the pixels it leaves. Most cases go through Paint,
 * which sets up a fresh label and returns its image with its content rectangle; they then sample
 * single pixels, count a colour or take the bounds of the ink. The last two cases put labels into
 * an active window, because focus is part of what they check, and the scale case renders its
 * labels again for each factor.
 */
#include "platform/Label.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kGround(245, 250, 250);
const QColor kInk(250, 20, 20);

// The bounds of the pixels inside the edge that are not the background.
QRect InkBounds(const QImage& image, const QRect& inside)
{
    // A null rectangle united with another gives the other, so the first ink pixel sets the
    // bounds. An image without ink returns the null rectangle, which isEmpty reports.
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Whatever differs from the exact ground counts, so the blended pixels of smoothed
            // text belong to the bounds too.
            if (image.pixelColor(x, y) != kGround)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Counts exact matches only: smoothed pixels between two colours are left out, so a caller should
// expect fewer than the shape covers.
int CountOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

struct Painted {
    QImage image;
    // In logical pixels; it can index the image directly only while the device pixel ratio is 1.
    QRect inside;
};

Painted Paint(const QString& text, Label::Align align, bool bold, bool multiLine, QSize size)
{
    Label label;
    label.resize(size);
    label.SetText(text);
    label.SetAlignment(align);
    label.SetBold(bold);
    label.SetMultiLine(multiLine);
    label.SetTextColour(kInk);
    label.SetBackground(kGround);
    // grab renders a widget that was never shown, so nothing has to wait for a window. Both
    // results are values and outlive the label.
    return {label.grab().toImage(), label.contentsRect()};
}

TEST(Label, TextAndGroundInTheirColours)
{
    const Painted painted = Paint("■", Label::Align::Centre, false, false, {50, 25});
    EXPECT_EQ(painted.image.pixelColor(painted.inside.bottomRight()), kGround);
    EXPECT_EQ(painted.image.pixelColor(painted.inside.topLeft()), kGround);
    EXPECT_GT(CountOf(painted.image, kInk), 20);  // the solid square in the text colour
}

TEST(Label, SunkenEdge)
{
    const Painted painted = Paint("", Label::Align::Centre, false, false, {50, 25});
    ASSERT_GE(painted.inside.left(), 2);
    // Shaded light from the top left: the top and left edges darker than the bottom and right.
    const QColor topLeft = painted.image.pixelColor(0, 12);
    // In an image of 50 by 25, x = 49 and y = 24 are the last column and row; 25 and 12 lie near
    // the middle, clear of the corners where two edges meet.
    const QColor bottomRight = painted.image.pixelColor(49, 12);
    EXPECT_LT(topLeft.lightness(), bottomRight.lightness());
    EXPECT_LT(painted.image.pixelColor(25, 0).lightness(), painted.image.pixelColor(25, 24).lightness());
}

TEST(Label, Alignment)
{
    const QSize size(120, 25);
    // The rectangle leaves out two pixels on every side of the 120 by 25 image (2 + 116 = 118, 2 +
    // 21 = 23), so the shaded edge is not taken for ink.
    const QRect left = InkBounds(Paint("12", Label::Align::Left, true, false, size).image, {2, 2, 116, 21});
    const QRect centre = InkBounds(Paint("12", Label::Align::Centre, true, false, size).image, {2, 2, 116, 21});
    const QRect right = InkBounds(Paint("12", Label::Align::Right, true, false, size).image, {2, 2, 116, 21});
    ASSERT_FALSE(left.isEmpty());
    EXPECT_LE(left.left(), 6);
    EXPECT_NEAR(centre.center().x(), 60, 3);
    // The inside ends at x = 117, so the ink may stop at most four pixels short of it, the same
    // allowance as on the left.
    EXPECT_GE(right.right(), 113);
    // Equal widths show that the alignment only moved the text and cut nothing off at one end.
    EXPECT_EQ(left.width(), right.width());
    // Text starts at the top, as in an edit control.
    EXPECT_LE(centre.top(), 6);
}

TEST(Label, BoldIsHeavier)
{
    const Painted regular = Paint("日曜日", Label::Align::Centre, false, false, {80, 25});
    const Painted bold = Paint("日曜日", Label::Align::Centre, true, false, {80, 25});
    auto inked = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            // The two edge columns on each side are skipped. The edge's top and bottom rows are
            // counted, but in both images alike.
            for (int x = 2; x < image.width() - 2; ++x)
                count += image.pixelColor(x, y).lightness() < 160;
        }
        return count;
    };
    EXPECT_GT(inked(bold.image), inked(regular.image));
}

TEST(Label, MultiLineWrapsWithinItsWidth)
{
    // A week cell: 25 pixels wide, the day and the six-day label.
    const QSize cell(25, 80);
    const Painted wrapped = Paint(" 5大安", Label::Align::Centre, true, true, cell);
    const Painted oneLine = Paint(" 5大安", Label::Align::Centre, true, false, cell);
    const QRect wrappedInk = InkBounds(wrapped.image, wrapped.inside);
    const QRect oneLineInk = InkBounds(oneLine.image, oneLine.inside);
    // Paint sets no font, so the application's font gives the measure of a line. With a height of
    // 13 the wrapped ink must be taller than 13 + 6 = 19, which needs a second line, and the
    // single line lower than 14.
    const int lineHeight = QFontMetrics(QApplication::font()).height();
    EXPECT_GT(wrappedInk.height(), lineHeight + lineHeight / 2);
    EXPECT_LT(oneLineInk.height(), lineHeight + 1);
    EXPECT_TRUE(wrapped.inside.contains(wrappedInk));
}

TEST(Label, FocusByClickShowsNoSelection)
{
    QWidget window;
    window.resize(100, 60);
    auto* label = new Label(&window);
    label->setGeometry(0, 0, 100, 25);
    label->SetText("令和6年");
    label->SetBackground(kGround);
    window.show();
    window.activateWindow();
    // hasFocus is true only in the active window, so the clicks would show nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage before = label->grab().toImage();
    QTest::mouseClick(label, Qt::LeftButton, {}, {50, 12});
    // In an ordinary text field a double click selects a word. The whole image is compared
    // afterwards, so a highlight or a cursor would show up as a difference.
    QTest::mouseDClick(label, Qt::LeftButton, {}, {50, 12});
    EXPECT_TRUE(label->hasFocus());
    EXPECT_EQ(label->grab().toImage(), before);
    EXPECT_EQ(label->Text(), "令和6年");
}

}  // namespace

// At any scale factor the focus frame, the mark's ring and the bar are drawn whole: each side of
// the frame in the device pixels of the first or the last logical pixel inside the edge.
TEST(Label, FocusFrameMarkAndBarWholeAtEveryScale)
{
    const QColor ring(160, 80, 0), bar(0, 0, 255);
    QWidget window;
    window.resize(60, 60);
    auto* focused = new Label(&window);
    focused->setGeometry(0, 0, 25, 40);
    focused->SetFocusFrame(true);
    auto* marked = new Label(&window);
    marked->setGeometry(30, 0, 25, 40);
    marked->SetMark(QStringLiteral("一"), ring);
    marked->SetBar(bar);
    for (Label* label : {focused, marked}) {
        label->SetTextColour(kInk);
        label->SetBackground(kGround);
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Only one widget of a window can have the focus, so the frame is checked on this label, the
    // mark and the bar on the other.
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        const auto render = [scale](Label& label) {
            // Sized in device pixels and told its ratio, the image lets render paint in logical
            // coordinates. At 1.25 a label of 25 by 40 fills 31 by 50.
            QImage image((QSizeF(label.size()) * scale).toSize(), QImage::Format_ARGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            label.render(&image);
            return image;
        };
        // How many device pixels of a logical rectangle are of the colour (or, invalid, not the ground).
        const auto count = [scale](const QImage& image, const QRectF& logical, const QColor& colour) {
            // Rounding outwards takes in device pixels that are only partly covered, and the -1
            // turns the far edge into the inclusive last pixel QRect wants. At 1.25 a band from 2
            // to 3 spans 2.5 to 3.75, which is device pixels 2 and 3.
            const QRect device(QPoint(qFloor(logical.left() * scale), qFloor(logical.top() * scale)),
                               QPoint(qCeil(logical.right() * scale) - 1, qCeil(logical.bottom() * scale) - 1));
            int n = 0;
            for (int y = device.top(); y <= device.bottom(); ++y) {
                for (int x = device.left(); x <= device.right(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    n += colour.isValid() ? pixel == colour : pixel != kGround;
                }
            }
            return n;
        };
        const QImage frame = render(*focused);
        // As a QRectF, right() is left plus width, not one less as in QRect, so right() - 1 is
        // where the last logical pixel begins.
        const QRectF in(focused->contentsRect());
        const struct {
            const char* side;
            QRectF band;
        } sides[] = {{"top", {in.left(), in.top(), in.width(), 1}},
                     {"bottom", {in.left(), in.bottom() - 1, in.width(), 1}},
                     {"left", {in.left(), in.top(), 1, in.height()}},
                     {"right", {in.right() - 1, in.top(), 1, in.height()}}};
        for (const auto& s : sides)
            EXPECT_GT(count(frame, s.band, kInk), 5) << s.side;

        const QImage marks = render(*marked);
        const QRectF area = marked->MarkArea();
        for (const QRectF& band : {QRectF(area.left(), area.top(), area.width(), 1.5),
                                   QRectF(area.left(), area.bottom() - 1.5, area.width(), 1.5),
                                   QRectF(area.left(), area.top(), 1.5, area.height()),
                                   QRectF(area.right() - 1.5, area.top(), 1.5, area.height())})
            EXPECT_GT(count(marks, band, QColor()), 2) << "ring";
        const QRectF barArea = marked->BarArea();
        // The sides are floored before multiplying, so a partly covered device pixel is not
        // demanded: a side of 5 at 1.25 is 6.25 and asks for 6.
        EXPECT_GE(count(marks, barArea, bar), qFloor(barArea.width() * scale) * qFloor(barArea.height() * scale));
    }
}

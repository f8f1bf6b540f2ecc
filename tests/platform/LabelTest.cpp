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
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixelColor(x, y) != kGround)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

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
    const QColor bottomRight = painted.image.pixelColor(49, 12);
    EXPECT_LT(topLeft.lightness(), bottomRight.lightness());
    EXPECT_LT(painted.image.pixelColor(25, 0).lightness(), painted.image.pixelColor(25, 24).lightness());
}

TEST(Label, Alignment)
{
    const QSize size(120, 25);
    const QRect left = InkBounds(Paint("12", Label::Align::Left, true, false, size).image, {2, 2, 116, 21});
    const QRect centre = InkBounds(Paint("12", Label::Align::Centre, true, false, size).image, {2, 2, 116, 21});
    const QRect right = InkBounds(Paint("12", Label::Align::Right, true, false, size).image, {2, 2, 116, 21});
    ASSERT_FALSE(left.isEmpty());
    EXPECT_LE(left.left(), 6);
    EXPECT_NEAR(centre.center().x(), 60, 3);
    EXPECT_GE(right.right(), 113);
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage before = label->grab().toImage();
    QTest::mouseClick(label, Qt::LeftButton, {}, {50, 12});
    QTest::mouseDClick(label, Qt::LeftButton, {}, {50, 12});
    EXPECT_TRUE(label->hasFocus());
    EXPECT_EQ(label->grab().toImage(), before);
    EXPECT_EQ(label->Text(), "令和6年");
}

}  // namespace

#include "platform/Label.h"
#include "platform/LayoutFonts.h"
#include "viewmodel/DisplayMode.h"
#include "viewmodel/ViewLayout.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

QFont FontOf(double points)
{
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    return font;
}

bool HeaderFits(const QFont& font, const LayoutMetrics& metrics)
{
    Label header;
    header.setFont(font);
    header.setGeometry(ToQRect(LayOutView(metrics, ModeFull).header));
    return header.Fits(QStringLiteral(" 2026 / 令和 8年12月"));
}

// The desktop's default font keeps the shipped sizes; a larger one grows the view just enough
// for its texts, where the shipped sizes would cut them.
TEST(LayoutFonts, ViewGrowsWithTheFont)
{
    const LayoutMetrics shipped;
    EXPECT_EQ(MeasureView(QApplication::font(), shipped), shipped);
    EXPECT_EQ(LayoutMetricsInUse().cell, shipped.cell);
    int last = shipped.cell;
    const struct {
        double points;
        bool headerCut;  // at the shipped sizes
    } cases[] = {{11, false}, {14, true}, {18, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        const QFont font = FontOf(c.points);
        const LayoutMetrics grown = MeasureView(font, shipped);
        EXPECT_GT(grown.cell, last);
        EXPECT_EQ(HeaderFits(font, shipped), !c.headerCut);
        EXPECT_TRUE(HeaderFits(font, grown));
        EXPECT_EQ(grown, shipped.WithCell(grown.cell));
        last = grown.cell;
    }
}

// A line's text must also fit its height: a font taller than the line does not fit.
TEST(LayoutFonts, TextTallerThanItsLabelDoesNotFit)
{
    Label label;
    label.setGeometry(0, 0, 200, 25);
    label.setFont(FontOf(9));
    EXPECT_TRUE(label.Fits(QStringLiteral("12")));
    label.setFont(FontOf(20));
    EXPECT_FALSE(label.Fits(QStringLiteral("12")));
}

}  // namespace

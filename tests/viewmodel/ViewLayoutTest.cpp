#include "viewmodel/DisplayMode.h"
#include "viewmodel/ViewLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool Overlap(const PixelRect& a, const PixelRect& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

bool Inside(const PixelRect& r, const PixelSize& s)
{
    return r.x >= 0 && r.y >= 0 && r.Right() <= s.width && r.Bottom() <= s.height && r.width > 0 && r.height > 0;
}

// At the sizes of the shipped fonts the layout is the window's as it has always been.
TEST(ViewLayout, ShippedSizesGiveTheWindowsPixels)
{
    const LayoutMetrics metrics;
    const ViewLayout full = LayOutView(metrics, ModeFull);
    EXPECT_EQ(full.form, (PixelSize{300, 225}));
    EXPECT_EQ(full.area, full.form);
    EXPECT_EQ(LayOutView(metrics, ModeMonth).area, (PixelSize{175, 225}));
    EXPECT_EQ(LayOutView(metrics, ModeWeek).area, (PixelSize{175, 130}));
    EXPECT_EQ(full.header, (PixelRect{0, 0, 175, 25}));
    EXPECT_EQ(full.weekdays[6], (PixelRect{150, 25, 25, 25}));
    EXPECT_EQ(full.days[0], (PixelRect{0, 50, 25, 25}));
    EXPECT_EQ(full.days[41], (PixelRect{150, 175, 25, 25}));
    EXPECT_EQ(full.weekCells[3], (PixelRect{75, 50, 25, 80}));
    EXPECT_EQ(full.eventList, (PixelRect{175, 0, 125, 90}));
    EXPECT_EQ(full.scheduleList, (PixelRect{175, 90, 125, 85}));
    EXPECT_EQ(full.japanese, (PixelRect{175, 175, 125, 25}));
    EXPECT_EQ(full.oldDate, (PixelRect{0, 200, 175, 25}));
    EXPECT_EQ(full.moon, (PixelRect{175, 200, 125, 25}));
    EXPECT_EQ(full.eventColumn, 123);
    EXPECT_EQ(full.scheduleDayColumn, 23);
    EXPECT_EQ(full.scheduleTitleColumn, 100);
    EXPECT_EQ(metrics.DialogX(199), 299);  // 298.5 rounds away from zero
    EXPECT_EQ(metrics.DialogY(145), 236);
}

// Grown with the cell, every size keeps its proportion to the shipped ones; the dialog units,
// the resolution and the lists' frame are the fonts' and the screen's, not the view's.
TEST(ViewLayout, LargerCellsGrowEverythingInProportion)
{
    const LayoutMetrics shipped{.dpi = 120, .dialogBaseX = 8, .dialogBaseY = 17};
    EXPECT_EQ(shipped.WithCell(25).cell, 25);
    EXPECT_EQ(LayOutView(shipped.WithCell(25), ModeFull).form, (PixelSize{300, 225}));
    const LayoutMetrics doubled = shipped.WithCell(50);
    const ViewLayout v = LayOutView(doubled, ModeFull);
    EXPECT_EQ(v.form, (PixelSize{600, 450}));
    EXPECT_EQ(LayOutView(doubled, ModeWeek).area, (PixelSize{350, 260}));
    EXPECT_EQ(v.eventList, (PixelRect{350, 0, 250, 180}));
    EXPECT_EQ(v.scheduleTitleColumn, 200);
    EXPECT_EQ(doubled.markRing, 34);
    EXPECT_EQ(doubled.FaceGlyph(ButtonFace::Month), 27);
    EXPECT_EQ(doubled.Face(ButtonFace::Wide), (PixelSize{64, 32}));
    EXPECT_EQ(doubled.listBorder, 1);
    EXPECT_EQ(doubled.dpi, 120);
    EXPECT_EQ(doubled.DialogX(4), 8);
    EXPECT_EQ(doubled.DialogY(8), 17);
    // Odd sides round each size half away from zero: 125 * 36 / 25 = 180, 17 * 36 / 25 = 24.48.
    const LayoutMetrics odd = shipped.WithCell(36);
    EXPECT_EQ(odd.panelWidth, 180);
    EXPECT_EQ(odd.markRing, 24);
    EXPECT_EQ(odd.Face(ButtonFace::Month), (PixelSize{24, 22}));
}

// Whatever the sizes, the controls tile the form: nothing overlaps, nothing leaves the form,
// each compact mode's area holds exactly what it shows, the list columns fill their lists.
TEST(ViewLayout, ControlsTileTheFormAtAnySize)
{
    for (const LayoutMetrics& metrics :
         {LayoutMetrics{}, LayoutMetrics{.cell = 33, .panelWidth = 170},
          LayoutMetrics{.cell = 18, .panelWidth = 96, .eventListHeight = 60, .scheduleTitleWidth = 70}}) {
        SCOPED_TRACE(metrics.cell);
        const ViewLayout v = LayOutView(metrics, ModeFull);
        std::vector<PixelRect> grid{v.header, v.oldDate};
        grid.insert(grid.end(), v.weekdays.begin(), v.weekdays.end());
        grid.insert(grid.end(), v.days.begin(), v.days.end());
        const std::vector<PixelRect> panel{v.eventList, v.scheduleList, v.japanese, v.moon};
        std::vector<PixelRect> all = grid;
        all.insert(all.end(), panel.begin(), panel.end());
        int covered = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_TRUE(Inside(all[i], v.form)) << i;
            covered += all[i].width * all[i].height;
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(Overlap(all[i], all[j])) << i << " " << j;
        }
        EXPECT_EQ(covered, v.form.width * v.form.height);  // no gap either

        const ViewLayout month = LayOutView(metrics, ModeMonth);
        for (const PixelRect& r : grid)
            EXPECT_TRUE(Inside(r, month.area));
        for (const PixelRect& r : panel)
            EXPECT_FALSE(Inside(r, month.area));
        const ViewLayout week = LayOutView(metrics, ModeWeek);
        for (const PixelRect& r : v.weekCells) {
            EXPECT_TRUE(Inside(r, week.area));
            EXPECT_EQ(r.Bottom(), week.area.height);     // the week row ends the area
            EXPECT_GT(r.Bottom(), v.days[14].Bottom());  // into the grid's fourth row
            EXPECT_LT(r.Bottom(), v.days[21].Bottom());
        }
        EXPECT_TRUE(Inside(v.header, week.area));
        EXPECT_EQ(v.eventColumn, v.eventList.width - 2 * metrics.listBorder);
        EXPECT_EQ(v.scheduleDayColumn + v.scheduleTitleColumn, v.scheduleList.width - 2 * metrics.listBorder);
    }
}

}  // namespace

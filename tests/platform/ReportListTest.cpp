#include "platform/ReportList.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kListGround(220, 250, 250);
const QColor kRowGround(245, 255, 225);
const QColor kRowText(20, 20, 160);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 140, 0);

// The schedule list of the view: 125 by 85 pixels, two columns.
class ScheduleList : public testing::Test {
protected:
    void SetUp() override
    {
        list.setGeometry(0, 0, 125, 85);
        list.AddColumn("日", ReportList::Align::Centre, 25);
        list.AddColumn("ス ケ ジ ュ ー ル", ReportList::Align::Left, 100);
        list.SetListBackground(kListGround);
        list.SetRowDefaults(kRowText, kRowGround);
    }

    QPoint RowCentre(int row) const { return list.visualItemRect(list.topLevelItem(row)).center(); }

    ReportList list;
};

TEST_F(ScheduleList, Columns)
{
    ASSERT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.headerItem()->text(1), "ス ケ ジ ュ ー ル");
    EXPECT_EQ(list.header()->sectionSize(0), 25);
    EXPECT_EQ(list.header()->sectionSize(1), 100);
    EXPECT_TRUE(list.headerItem()->textAlignment(0) & Qt::AlignHCenter);
    list.InsertRow(0, {" 3", "歯医者"});
    EXPECT_TRUE(list.topLevelItem(0)->textAlignment(0) & Qt::AlignHCenter);
    EXPECT_TRUE(list.topLevelItem(0)->textAlignment(1) & Qt::AlignLeft);
}

TEST_F(ScheduleList, RowsGoWhereTheyAreInserted)
{
    list.InsertRow(0, {" 5", "b"});
    list.InsertRow(0, {" 3", "a"});
    list.InsertRow(2, {"12", "d"});
    list.InsertRow(2, {" 9", "c"});
    list.InsertRow(99, {"20"});
    ASSERT_EQ(list.RowCount(), 5);
    const char* expected[][2] = {{" 3", "a"}, {" 5", "b"}, {" 9", "c"}, {"12", "d"}, {"20", ""}};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(list.RowText(row, 0), expected[row][0]);
        EXPECT_EQ(list.RowText(row, 1), expected[row][1]);
    }
    EXPECT_EQ(list.RowText(5, 0), "");
    list.Clear();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.columnCount(), 2);  // the columns stay
}

TEST_F(ScheduleList, RowsPaintInTheirColours)
{
    list.InsertRow(0, {"■", "■■■■"});
    list.InsertRow(1, {"■", "■■■■"});
    list.InsertRow(2, {"■", "■■■■"});
    list.SetRowColours(0, kRed, kRowGround);
    list.SetRowColours(2, kGreen, QColor(255, 255, 180));
    EXPECT_EQ(list.RowTextColour(1), kRowText);
    EXPECT_EQ(list.RowBackground(1), kRowGround);
    EXPECT_EQ(list.RowTextColour(2), kGreen);

    const QImage image = list.viewport()->grab().toImage();
    auto count = [&](int row, const QColor& colour) {
        const QRect rect = list.visualItemRect(list.topLevelItem(row)) & image.rect();
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += image.pixelColor(x, y) == colour;
        }
        return n;
    };
    EXPECT_GT(count(0, kRed), 20);
    EXPECT_EQ(count(0, kGreen), 0);
    EXPECT_GT(count(1, kRowText), 20);
    EXPECT_GT(count(2, kGreen), 20);
    EXPECT_GT(count(0, kRowGround), count(0, kRed));
    EXPECT_GT(count(2, QColor(255, 255, 180)), 20);
    // Below the rows, the list's own ground.
    EXPECT_EQ(image.pixelColor(10, image.height() - 2), kListGround);
}

TEST_F(ScheduleList, SelectionMarkFollowsLeftClicksOnly)
{
    QSignalSpy menus(&list, &ReportList::ContextMenuRequested);
    for (int day = 1; day <= 3; ++day)
        list.InsertRow(day - 1, {QString::number(day), "予定"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.SelectionMark(), -1);

    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowCentre(1));
    EXPECT_EQ(list.SelectionMark(), -1);
    EXPECT_EQ(menus.count(), 0);  // no row selected: no menu

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowCentre(0));
    EXPECT_EQ(list.SelectionMark(), 0);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, RowCentre(2));
    EXPECT_EQ(list.SelectionMark(), 0);  // the right click acts on the row selected before
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus[0][0].toInt(), 0);
    EXPECT_EQ(menus[0][1].toPoint(), list.viewport()->mapToGlobal(RowCentre(2)));

    list.SetSelectionMark(2);
    EXPECT_EQ(list.SelectionMark(), 2);
    list.Clear();
    EXPECT_EQ(list.SelectionMark(), -1);
}

TEST_F(ScheduleList, DoubleClickCarriesTheSelectedRow)
{
    QSignalSpy opened(&list, &ReportList::DoubleClicked);
    for (int day = 1; day <= 3; ++day)
        list.InsertRow(day - 1, {QString::number(day), "予定"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // Through the window, as the window system delivers it: press, release, press, release.
    auto doubleClick = [&](const QPoint& inViewport) {
        QTest::mouseDClick(list.windowHandle(), Qt::LeftButton, {}, list.viewport()->mapTo(&list, inViewport));
    };
    doubleClick(RowCentre(1));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toInt(), 1);
    EXPECT_EQ(list.SelectionMark(), 1);

    list.clearSelection();
    doubleClick({60, list.viewport()->height() - 4});  // below the rows, nothing selected
    EXPECT_EQ(opened.count(), 1);
}

}  // namespace

#include "platform/ReportList.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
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
        // Shown alone, the list would take the window's focus, and with it a selected row.
        list.setFocusPolicy(Qt::NoFocus);
        list.setGeometry(0, 0, 125, 85);
        list.AddColumn("日", ReportList::Align::Centre, 25);
        list.AddColumn("ス ケ ジ ュ ー ル", ReportList::Align::Left, 100);
        list.SetListBackground(kListGround);
        list.SetRowDefaults(kRowText, kRowGround);
    }

    QPoint RowCentre(int row) const { return list.visualItemRect(list.topLevelItem(row)).center(); }

    ReportList list;
};

// A name wider than its column: its beginning and an ellipsis, the whole in a tooltip; other
// columns clip as before (a day number is never replaced by "...").
TEST(ReportListOverflow, LongNamesEndInAnEllipsis)
{
    const QString name = "とても長い項目名のテスト予定です";
    ReportList list;
    list.setFocusPolicy(Qt::NoFocus);  // no focus, no selected row drawn
    list.setGeometry(0, 0, 127, 85);
    list.AddColumn("日", ReportList::Align::Centre, 25);
    list.AddColumn("ス ケ ジ ュ ー ル", ReportList::Align::Centre, 100, ReportList::Overflow::Ellipsis);
    const int nameWidth = list.fontMetrics().horizontalAdvance(name);
    ASSERT_GT(nameWidth, 100);
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const QString elided = list.fontMetrics().elidedText(name, Qt::ElideRight, 100 - 2 * margin);
    list.InsertRow(0, {"18", name});
    list.InsertRow(1, {"18", elided});
    list.InsertRow(2, {"18", "歯医者"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.topLevelItem(0)->toolTip(1), name);
    EXPECT_EQ(list.topLevelItem(2)->toolTip(1), "");
    EXPECT_EQ(list.topLevelItem(0)->toolTip(0), "");

    const QImage shown = list.viewport()->grab().toImage();
    const auto cell = [&](int row, int column) {
        return shown.copy(list.visualRect(list.model()->index(row, column)));
    };
    EXPECT_EQ(cell(0, 1), cell(1, 1));  // drawn as its elided text
    EXPECT_NE(cell(0, 1), cell(2, 1));
    EXPECT_EQ(cell(0, 0), cell(1, 0));

    ReportList narrow;  // a day column that eliding would turn into "..."
    narrow.setFocusPolicy(Qt::NoFocus);
    narrow.setGeometry(0, 0, 127, 85);
    narrow.AddColumn("日", ReportList::Align::Centre, 14);
    narrow.InsertRow(0, {"18"});
    narrow.InsertRow(1, {"…"});
    narrow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
    const QImage narrowShown = narrow.viewport()->grab().toImage();
    const auto narrowCell = [&](int row) { return narrowShown.copy(narrow.visualRect(narrow.model()->index(row, 0))); };
    EXPECT_NE(narrowCell(0), narrowCell(1));
}

// Entering the list selects a row for the keys: the first, then the one last used, found by
// its texts after the list was filled again, else at its place. A click picks its own row.
TEST_F(ScheduleList, EnteringTheListSelectsTheRowLastUsed)
{
    const auto fill = [&](const std::vector<QStringList>& rows) {
        list.Clear();
        for (const QStringList& row : rows)
            list.InsertRow(list.RowCount(), row);
    };
    const auto enter = [&](Qt::FocusReason reason) {
        QFocusEvent focus(QEvent::FocusIn, reason);
        QApplication::sendEvent(&list, &focus);
        return list.SelectionMark();
    };
    EXPECT_EQ(enter(Qt::TabFocusReason), -1);  // no row to select
    fill({{" 3", "歯医者"}, {" 5", "会議"}, {" 9", "旅行"}});
    EXPECT_EQ(enter(Qt::MouseFocusReason), -1);
    EXPECT_FALSE(list.currentIndex().isValid());  // nothing drawn as current either
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ActiveWindowFocusReason}) {
        list.clearSelection();
        EXPECT_EQ(enter(reason), 0) << reason;
        EXPECT_EQ(list.currentIndex().row(), 0);
    }
    list.SetSelectionMark(1);
    EXPECT_EQ(enter(Qt::TabFocusReason), 1);  // a selected row stays

    const struct {
        const char* after;
        std::vector<QStringList> rows;
        int selected;
    } cases[] = {
        {"the same rows", {{" 3", "歯医者"}, {" 5", "会議"}, {" 9", "旅行"}}, 1},
        {"a row before it", {{" 1", "散髪"}, {" 3", "歯医者"}, {" 5", "会議"}, {" 9", "旅行"}}, 2},
        {"it gone", {{" 3", "歯医者"}, {" 9", "旅行"}, {"10", "飲み会"}}, 1},
        {"fewer rows", {{" 9", "旅行"}}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.after);
        fill({{" 3", "歯医者"}, {" 5", "会議"}, {" 9", "旅行"}});
        list.SetSelectionMark(1);
        fill(k.rows);
        EXPECT_EQ(list.SelectionMark(), -1);
        EXPECT_EQ(enter(Qt::TabFocusReason), k.selected);
        fill(k.rows);
        list.SelectUsedRow();  // what the owner does after filling a focused list
        EXPECT_EQ(list.SelectionMark(), k.selected);
    }
}

// A focused list draws a dotted frame inside its border, whole at the edges of the rows' area.
TEST_F(ScheduleList, TheFocusIsDrawn)
{
    QWidget window;
    window.resize(200, 120);
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 90, 100, 20);
    list.setParent(&window);
    list.setFocusPolicy(Qt::StrongFocus);
    list.InsertRow(0, {" 3", "歯医者"});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    list.SetSelectionMark(0);
    const QImage without = list.viewport()->grab().toImage();
    list.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list.hasFocus());
    const QImage with = list.viewport()->grab().toImage();
    ASSERT_EQ(with.size(), without.size());
    // Every edge of the viewport changed somewhere, and nothing well inside it.
    const auto changed = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += with.pixel(x, y) != without.pixel(x, y);
        return n;
    };
    const int w = with.width() - 1, h = with.height() - 1;
    EXPECT_GT(changed(0, 0, w, 0), w / 4);
    EXPECT_GT(changed(0, h, w, h), w / 4);
    EXPECT_GT(changed(0, 0, 0, h), h / 4);
    EXPECT_GT(changed(w, 0, w, h), h / 4);
    const QRect row = list.visualItemRect(list.topLevelItem(0));
    EXPECT_EQ(changed(row.left() + 3, row.bottom() + 3, w - 3, h - 3), 0);
    list.setParent(nullptr);
}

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
    EXPECT_FALSE(list.currentIndex().isValid());
    list.InsertRow(0, {"4", "予定"});  // the next rows start with nothing selected or current
    EXPECT_EQ(list.SelectionMark(), -1);
    EXPECT_FALSE(list.currentIndex().isValid());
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

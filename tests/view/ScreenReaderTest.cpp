// The window as a screen reader finds it through Qt's accessibility interfaces: the grid and
// the week row as tables of their days, the displayed day selected, nothing hidden in the tree,
// the era box's name. What a day step tells the reader needs a real bridge: the AT-SPI test.

#include "controls/DayCtrl.h"
#include "controls/EraConvertDlg.h"
#include "controls/EventList.h"
#include "resources/Ids.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "view/LabelCtrl.h"

#include <QAccessible>
#include <QComboBox>
#include <QToolBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

const DefinitionTexts kFiles = {
    .holidays = "元日 ( 1948 - 3000 ) / 1/1\n",
    .almanac = "夏至 Deg90\n",
    .schedule = "会議 2009/06/23 1\n",
};

class ScreenReaderTest : public WindowTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 15, 1};
        OpenWindow(kFiles, "[Frame]\n40,40,0\n");
    }

    static QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

    // The view's children as a reader lists them.
    std::vector<QAccessibleInterface*> Children() const
    {
        std::vector<QAccessibleInterface*> children;
        QAccessibleInterface* view = Of(this->view);
        for (int i = 0; i < view->childCount(); ++i)
            children.push_back(view->child(i));
        return children;
    }
    // The view's table of that name; nullptr when the reader does not find it.
    QAccessibleInterface* Table(const QString& name) const
    {
        for (QAccessibleInterface* child : Children()) {
            if (child->role() == QAccessible::Table && child->text(QAccessible::Name) == name)
                return child;
        }
        return nullptr;
    }
    static std::vector<QObject*> Selected(QAccessibleInterface* table)
    {
        std::vector<QObject*> selected;
        for (QAccessibleInterface* cell : table->tableInterface()->selectedCells())
            selected.push_back(cell->object());
        return selected;
    }
};

TEST_F(ScreenReaderTest, TheGridIsATableOfItsDays)
{
    QAccessibleInterface* grid = Table("月の日付");
    ASSERT_NE(grid, nullptr);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->columnCount(), 7);
    EXPECT_EQ(grid->childCount(), 7 + 42);  // the weekday headers, then the days
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            QAccessibleInterface* cell = table->cellAt(r, c);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->object(), view->m_dayCells[static_cast<std::size_t>(7 * r + c)]);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->parent(), grid);
            EXPECT_EQ(grid->child(grid->indexOfChild(cell)), cell);
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->rowIndex(), r);
            EXPECT_EQ(place->columnIndex(), c);
            ASSERT_EQ(place->columnHeaderCells().size(), 1);
            EXPECT_EQ(place->columnHeaderCells()[0]->object(), view->m_weekdayHeaders[static_cast<std::size_t>(c)]);
            EXPECT_EQ(place->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
            EXPECT_TRUE(cell->state().selectable);
        }
    }
    // The displayed day, alone, is selected, and the selection follows it.
    const auto cellOf = [&](int day) -> QObject* {
        for (CDayCtrl* cell : view->m_dayCells) {
            if (cell->Date().month == 6 && cell->Date().day == day)
                return cell;
        }
        return nullptr;
    };
    EXPECT_EQ(Selected(grid), std::vector<QObject*>{cellOf(15)});
    EXPECT_TRUE(Of(cellOf(15))->state().selected);
    ASSERT_TRUE(Commands().Route(ids::kNextWeek));
    EXPECT_EQ(Selected(grid), std::vector<QObject*>{cellOf(22)});
    EXPECT_FALSE(Of(cellOf(15))->state().selected);

    // A day's name says its almanac days and appointments; the next year's 元日 too.
    Show(2009, 12, 15);
    const auto nameOf = [&](int month, int day) {
        for (CDayCtrl* cell : view->m_dayCells) {
            if (cell->Date().month == month && cell->Date().day == day)
                return Of(cell)->text(QAccessible::Name);
        }
        return QString();
    };
    EXPECT_EQ(nameOf(1, 1), "1月1日 金曜日 翌月 先負 元日");
    Show(2009, 6, 15);
    EXPECT_EQ(nameOf(6, 21), "6月21日 日曜日 先負 夏至");
    EXPECT_EQ(nameOf(6, 23), "6月23日 火曜日 大安 予定 1件");
}

// Full mode lists the grid and not the hidden week row; week mode the week row alone; the
// toolbars of the other modes are not there either.
TEST_F(ScreenReaderTest, HiddenWidgetsAreNotInTheTree)
{
    const auto listed = [&](QObject* object) {
        for (QAccessibleInterface* child : Children()) {
            if (child->object() == object)
                return true;
        }
        return false;
    };
    EXPECT_NE(Table("月の日付"), nullptr);
    EXPECT_EQ(Table("週の日付"), nullptr);
    EXPECT_TRUE(listed(view->m_scheduleList));
    EXPECT_TRUE(listed(view->m_moon));
    for (const CDayCtrl* cell : view->m_dayCells)
        EXPECT_FALSE(listed(const_cast<CDayCtrl*>(cell)));  // in their table, not beside it
    QAccessibleInterface* window = Of(frame.get());
    const auto bars = [&] {
        std::vector<QObject*> shown;
        for (int i = 0; i < window->childCount(); ++i) {
            if (window->child(i)->role() == QAccessible::ToolBar)
                shown.push_back(window->child(i)->object());
        }
        return shown;
    };
    EXPECT_EQ(bars(), (std::vector<QObject*>{frame->m_wndFullBar, frame->m_wndMonthBar}));

    ASSERT_TRUE(Commands().Route(ids::kModeWeek));
    EXPECT_EQ(Table("月の日付"), nullptr);
    QAccessibleInterface* week = Table("週の日付");
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->tableInterface()->rowCount(), 1);
    EXPECT_EQ(week->tableInterface()->columnCount(), 7);
    EXPECT_EQ(Selected(week), std::vector<QObject*>{view->m_weekCells[1]});  // today, a Monday
    EXPECT_FALSE(listed(view->m_scheduleList));
    EXPECT_EQ(bars(), std::vector<QObject*>{frame->m_wndModeBar});
}

TEST_F(ScreenReaderTest, TheEraBoxIsNamedAndReadsItsChoice)
{
    ModalAnswer answers;
    QString name, choice;
    answers.Then<CEraConvertDlg>([&](CEraConvertDlg& dialog) {
        QAccessibleInterface* box = Of(dialog.Control<QComboBox>(ids::kEraBox));
        name = box->text(QAccessible::Name);
        choice = box->textInterface() ? box->textInterface()->text(0, box->textInterface()->characterCount()) : "";
        dialog.reject();
    });
    ASSERT_TRUE(Commands().Route(ids::kEraConvert));
    EXPECT_EQ(name, "元号");
    EXPECT_EQ(choice, "平成");
}

}  // namespace

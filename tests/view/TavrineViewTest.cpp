#include "controls/DayCtrl.h"
#include "controls/EventList.h"
#include "controls/MemoDlg.h"
#include "resources/Ids.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "view/LabelCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const DefinitionTexts kFiles = {
    .holidays = "元日 ( 1948 - 3000 ) / 1/1\n"
                "昭和の日 ( 2007 - 3000 ) / 4/29\n"
                "憲法記念日 ( 1948 - 3000 ) / 5/3\n"
                "みどりの日 ( 2007 - 3000 ) / 5/4\n"
                "こどもの日 ( 1948 - 3000 ) / 5/5\n"
                "土曜の祝日 ( 2009 - 2010 ) / 8/15\n"
                "敬老の日 ( 2003 - 3000 ) / 9/Mon3\n"
                "秋分の日 ( 1948 - 3000 ) / Deg180\n",
    .almanac = "夏至 Deg90\n{\n昼が最も長い日\n}\n",
    .user = "記念日 2000 / 6/17 1\n",
};

const QColor kRed(250, 20, 20), kBlue(20, 20, 250), kBlack(20, 20, 20), kGreen(20, 100, 20);
const QColor kCyan(180, 255, 255), kYellow(255, 255, 180);

class ViewTest : public WindowTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 15, 1};
        OpenWindow(kFiles);
    }

    CDayCtrl* Cell(int row, int column) { return view->m_dayCells[7 * row + column]; }

    // Cells whose background is the colour, by their value.
    std::vector<int> CellsWithBackground(const QColor& colour)
    {
        std::vector<int> values;
        for (CDayCtrl* cell : view->m_dayCells) {
            if (cell->Background() == colour)
                values.push_back(cell->m_nDay);
        }
        return values;
    }
};

TEST_F(ViewTest, MonthGrids)
{
    Show(2009, 2, 10);  // the 1st is a Sunday, 28 days
    EXPECT_EQ(Cell(0, 0)->m_nDay, 1);
    EXPECT_EQ(Cell(0, 0)->Text(), " 1");
    EXPECT_EQ(Cell(0, 0)->TextColour(), kRed);
    EXPECT_EQ(Cell(0, 6)->TextColour(), kBlue);
    EXPECT_EQ(Cell(1, 3)->TextColour(), kBlack);
    EXPECT_EQ(Cell(5, 6)->m_nDay, -14);
    EXPECT_EQ(Cell(5, 6)->Text(), "14");
    EXPECT_EQ(Cell(5, 6)->TextColour(), kGreen);
    EXPECT_EQ(Cell(5, 6)->Background(), QColor(220, 225, 230));

    Show(2009, 8, 3);  // the 1st is a Saturday, 31 days
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Cell(0, c)->m_nDay, -26 - c);
    EXPECT_EQ(Cell(0, 0)->TextColour(), kGreen);  // another month's Sunday stays green
    EXPECT_EQ(Cell(5, 1)->m_nDay, 31);
    EXPECT_EQ(Cell(5, 6)->m_nDay, -5);
    EXPECT_EQ(Cell(2, 6)->m_nDay, 15);
    EXPECT_EQ(Cell(2, 6)->TextColour(), kRed);  // a holiday on a Saturday is red
    EXPECT_TRUE(Cell(0, 0)->isVisible());
    EXPECT_FALSE(view->m_weekCells[0]->isVisible());
}

TEST_F(ViewTest, DisplayedDayAndTodayMarks)
{
    Show(2009, 6, 15);
    EXPECT_EQ(CellsWithBackground(kYellow), std::vector<int>{15});
    EXPECT_TRUE(CellsWithBackground(kCyan).empty());
    Show(2009, 6, 20);
    EXPECT_EQ(CellsWithBackground(kYellow), std::vector<int>{15});
    EXPECT_EQ(CellsWithBackground(kCyan), std::vector<int>{20});
    Show(2009, 8, 3);
    EXPECT_TRUE(CellsWithBackground(kYellow).empty());
    EXPECT_EQ(CellsWithBackground(kCyan), std::vector<int>{3});
}

TEST_F(ViewTest, WeekRowAcrossMonthsAndYears)
{
    Show(2009, 5, 1);
    const char* may[] = {"26", "27", "28", "29", "30", " 1", " 2"};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(view->m_weekCells[i]->Text().startsWith(may[i])) << i;
    EXPECT_EQ(view->m_weekCells[0]->TextColour(), kRed);
    EXPECT_EQ(view->m_weekCells[3]->TextColour(), kRed);  // April 29, looked up as April
    EXPECT_EQ(view->m_weekCells[4]->TextColour(), kBlack);
    EXPECT_EQ(view->m_weekCells[6]->TextColour(), kBlue);

    Show(2009, 12, 31);
    EXPECT_TRUE(view->m_weekCells[0]->Text().startsWith("27"));
    EXPECT_TRUE(view->m_weekCells[5]->Text().startsWith(" 1"));
    EXPECT_EQ(view->m_weekCells[5]->TextColour(), kRed);  // January 1 from the holidays of 2009
    // The panel still shows the displayed day's old date after the week row converted others.
    EXPECT_EQ(view->m_oldDate->Text(), " 旧 11月16日 友引");
}

TEST_F(ViewTest, InformationLines)
{
    Show(2009, 6, 23);
    EXPECT_EQ(view->m_yearAndMonth->Text(), " 2009 / 平成21年 6月");
    EXPECT_EQ(view->m_japanese->Text(), " 丑年 水無月");
    EXPECT_EQ(view->m_oldDate->Text(), " 旧 閏 5月 1日 大安");
    EXPECT_EQ(view->m_moon->Text(), " 月齢:0.3[新月]");
    Show(2009, 9, 22);
    EXPECT_EQ(view->m_moon->Text(), " 月齢:3.3");
    view->repaint();
    EXPECT_EQ(frame->windowTitle(), "Tavrine [ 2009/ 6/15(月) ]");  // today, not the displayed day
}

TEST_F(ViewTest, EventAndScheduleLists)
{
    Show(2009, 9, 22);
    CEventList& events = *view->m_eventList;
    ASSERT_EQ(events.RowCount(), 1);
    EXPECT_EQ(events.RowText(0, 0), "国民の休日（三連休）");
    EXPECT_EQ(events.RowTextColour(0), QColor(255, 0, 0));

    Show(2009, 6, 21);
    ASSERT_EQ(events.RowCount(), 1);
    EXPECT_EQ(events.RowText(0, 0), "夏至");
    EXPECT_EQ(events.RowTextColour(0), QColor(0, 0, 0));

    // The user day on June 17 is announced one week ahead: from June 11, not from June 10.
    Show(2009, 6, 11);
    ASSERT_EQ(view->m_scheduleList->RowCount(), 1);
    EXPECT_EQ(view->m_scheduleList->RowText(0, 0), " 17");
    EXPECT_EQ(view->m_scheduleList->RowText(0, 1), "記念日");
    EXPECT_EQ(view->m_scheduleList->RowTextColour(0), QColor(0, 0, 255));
    Show(2009, 6, 10);
    EXPECT_EQ(view->m_scheduleList->RowCount(), 0);
}

TEST_F(ViewTest, LeftClicksSelectNeighbouringMonths)
{
    const struct { int y, m, d, row, column, ey, em, ed; } cases[] = {
        {2010, 1, 15, 0, 1, 2009, 12, 28},  // a leading 28
        {2010, 1, 15, 5, 3, 2010, 2, 3},    // a trailing 3
        {2010, 12, 15, 4, 6, 2011, 1, 1},   // a trailing 1 across the year
        {2010, 12, 15, 2, 2, 2010, 12, 14},
    };
    for (const auto& c : cases) {
        Show(c.y, c.m, c.d);
        QTest::mouseClick(Cell(c.row, c.column), Qt::LeftButton);
        EXPECT_EQ(Calendar().m_year, c.ey);
        EXPECT_EQ(Calendar().m_month, c.em);
        EXPECT_EQ(Calendar().m_day, c.ed);
        EXPECT_EQ(CellsWithBackground(kCyan), std::vector<int>{c.ed});
    }
}

TEST_F(ViewTest, RightClickCreatesAnEntryOnTheDisplayedDay)
{
    Show(2009, 6, 20);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) { dialog.reject(); });
        QTest::mouseClick(Cell(0, 0), Qt::RightButton);
    }
    EXPECT_EQ(Calendar().m_scheduleCount, 0);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) {
            EXPECT_EQ(dialog.Control<QComboBox>(1058)->currentText(), "");
            dialog.Control<QLineEdit>(1031)->setText("会議");
            dialog.Control<QPlainTextEdit>(1041)->setPlainText("資料\n二行目");
            dialog.Control<QComboBox>(1058)->setCurrentText("2");
            dialog.accept();
        });
        QTest::mouseClick(Cell(2, 2), Qt::RightButton);
    }
    ASSERT_EQ(Calendar().m_scheduleCount, 1);
    const CSchedule& entry = Calendar().m_schedules[0];
    EXPECT_EQ(entry.title, Sjis("会議"));
    EXPECT_EQ(entry.body, Sjis("資料\n二行目"));
    EXPECT_EQ(entry.day, 20);
    EXPECT_EQ(entry.noticeWeeks, 2);
    EXPECT_EQ(view->m_scheduleList->RowText(0, 1), "会議");
    EXPECT_EQ(view->m_scheduleList->RowTextColour(0), QColor(0, 140, 0));
}

TEST_F(ViewTest, WhatCannotBeStoredIsSaidAndKept)
{
    // A past displayed date: a message, and no dialog.
    Show(2009, 6, 14);
    QString said;
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([&](QMessageBox& box) { said = box.text(); box.accept(); });
        QTest::mouseClick(Cell(2, 2), Qt::RightButton);
    }
    EXPECT_EQ(said, "過去の日付には予定を登録できません。");

    // A title with a blank is refused and the dialog stays open with the text as typed.
    Show(2009, 6, 20);
    QString kept;
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) {
                   dialog.Control<QLineEdit>(1031)->setText("two words");
                   dialog.accept();
               })
            .Then<QMessageBox>([&](QMessageBox& box) { said = box.text(); box.accept(); })
            .Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
                kept = dialog.Control<QLineEdit>(1031)->text();
                dialog.reject();
            });
        QTest::mouseClick(Cell(2, 2), Qt::RightButton);
    }
    EXPECT_EQ(said, "項目名に空白は使えません。");
    EXPECT_EQ(kept, "two words");
    EXPECT_EQ(Calendar().m_scheduleCount, 0);
}

TEST_F(ViewTest, DoubleClickShowsTheDetails)
{
    Show(2009, 9, 22);
    view->m_eventList->SetSelectionMark(0);
    QString title, memo;
    {
        ModalAnswer answers;
        answers.Then<CMemoDlg>([&](CMemoDlg& dialog) {
            title = dialog.Control<QLineEdit>(1031)->text();
            memo = dialog.Control<QPlainTextEdit>(1041)->toPlainText();
            dialog.reject();
        });
        view->m_eventList->OnDoubleClick(0);
    }
    EXPECT_EQ(title, "国民の休日（三連休）");
    EXPECT_EQ(memo, "休日と休日にはさまれた日は\n休日となる");
}

TEST_F(ViewTest, ModesShowTodayAndTheirControls)
{
    Show(2009, 8, 3);
    EXPECT_FALSE(Commands().IsEnabled(ids::kModeFull));
    ASSERT_TRUE(Commands().Route(ids::kModeWeek));
    EXPECT_EQ(Calendar().m_month, 6);  // today
    EXPECT_EQ(Calendar().m_day, 15);
    EXPECT_FALSE(Cell(0, 0)->isVisible());
    EXPECT_TRUE(view->m_weekCells[0]->isVisible());
    EXPECT_FALSE(Commands().IsEnabled(ids::kModeWeek));
    ASSERT_TRUE(Commands().Route(ids::kNextDay));  // no visible effect in a compact mode
    EXPECT_EQ(Calendar().m_day, 15);
    ASSERT_TRUE(Commands().Route(ids::kModeMonth));
    EXPECT_TRUE(Cell(0, 0)->isVisible());
    EXPECT_FALSE(view->m_weekCells[0]->isVisible());
    ASSERT_TRUE(Commands().Route(ids::kModeFull));
    EXPECT_EQ(Calendar().m_day, 15);  // back in full mode the date stays
    ASSERT_TRUE(Commands().Route(ids::kNextDay));
    EXPECT_EQ(Calendar().m_day, 16);
}

}  // namespace

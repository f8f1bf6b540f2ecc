#include "controls/DayCtrl.h"
#include "controls/EventList.h"
#include "controls/MemoDlg.h"
#include "platform/QtText.h"
#include "resources/Ids.h"
#include "support/DateText.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "view/LabelCtrl.h"
#include "viewmodel/CalendarViewModel.h"
#include "viewmodel/EventKinds.h"
#include "viewmodel/ViewNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const DefinitionTexts kFiles = {
    .holidays =
        "元日 ( 1948 - 3000 ) / 1/1\n"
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

    // What shows of the view: the part inside the frame's content area.
    QRegion Shown() const { return QRegion(view->rect()) & QRect(QPoint(), view->parentWidget()->size()); }

    // The day of month of a cell's date; negative for a day outside the displayed month.
    int Day(int row, int column) { return SignedDay(*Cell(row, column)); }
    std::string DateOf(int row, int column) { return DateText(Cell(row, column)->Date()); }
};

// The user resizes the window: the calendar grows in proportion to fit the room, in its middle,
// its texts with it; the room is kept in the settings file until a mode switch gives the mode
// its own size again.
TEST_F(ViewTest, ResizedWindowScalesTheCalendarToFit)
{
    Show(2009, 12, 31);  // a schedule date of another month below
    QWidget* room = view->parentWidget();
    ASSERT_EQ(room->size(), QSize(300, 225));
    const double points = view->font().pointSizeF();
    const struct {
        QSize room;
        int cell;
        QPoint at;  // the calendar's place in the room
    } cases[] = {
        {{450, 338}, 37, {3, 2}},    // half as large again: 7 * 37 + 185 = 444 wide
        {{300, 450}, 25, {0, 112}},  // narrow: as before, in the middle
        {{700, 240}, 26, {194, 3}},  // wide: the height decides
        {{300, 225}, 25, {0, 0}},
    };
    for (const auto& c : cases) {
        frame->resize(frame->size() + c.room - room->size());
        QApplication::processEvents();
        ASSERT_EQ(room->size(), c.room);
        EXPECT_EQ(Cell(0, 0)->width(), c.cell);
        EXPECT_EQ(Cell(0, 0)->height(), c.cell);
        EXPECT_EQ(view->pos(), c.at);
        EXPECT_EQ(view->width(), 7 * c.cell + view->m_moon->width());
        EXPECT_EQ(view->font().pointSizeF() > points, c.cell > 25);
        ExpectEveryTextFits(std::to_string(c.room.width()).c_str());
    }
    // No smaller than the mode's own size.
    frame->resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(room->size(), QSize(300, 225));

    frame->resize(frame->size() + QSize(150, 113));
    frame->close();
    CloseWindow();
    std::string ini = folder.Read("Tavrine.Ini");
    EXPECT_NE(ini.find("[Frame]\n300,200,0,450,338\n"), std::string::npos) << ini;
    doc = Open(kFiles);
    ASSERT_TRUE(ShowWindow());
    EXPECT_EQ(view->parentWidget()->size(), QSize(450, 338));
    EXPECT_EQ(Cell(0, 0)->width(), 37);
    ASSERT_TRUE(Commands().Route(ids::kModeMonth));
    EXPECT_EQ(view->parentWidget()->size(), QSize(175, 225));
    ExpectEveryTextFits("month");
    CloseWindow();
    ini = folder.Read("Tavrine.Ini");
    EXPECT_NE(ini.find("[Frame]\n"), std::string::npos);
    EXPECT_EQ(ini.find(",450,338"), std::string::npos) << ini;
}

// On a dark desktop the calendar takes the dark twins of its colours, with the same meanings,
// also when the desktop turns dark while it is open; back on a light one, the colours it had.
TEST_F(ViewTest, DarkDesktopGetsTheDarkTwins)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    Show(2009, 6, 17);  // 記念日 in the schedule list
    QApplication::setPalette(dark);
    QApplication::processEvents();
    const QColor yellow(72, 64, 0), cyan(0, 70, 80), red(255, 140, 140), blue(150, 175, 255), green(120, 215, 120);
    EXPECT_EQ(CellsWithBackground(yellow), std::vector<int>{15});
    EXPECT_EQ(CellsWithBackground(cyan), std::vector<int>{17});
    EXPECT_EQ(Cell(0, 0)->TextColour(), green);  // 31 May
    EXPECT_EQ(Cell(1, 0)->TextColour(), red);    // Sunday the 7th
    EXPECT_EQ(Cell(1, 6)->TextColour(), blue);   // Saturday the 13th
    EXPECT_EQ(Cell(1, 2)->Background(), QColor(38, 42, 48));
    EXPECT_EQ(view->m_weekdayHeaders[0]->TextColour(), red);
    EXPECT_EQ(view->parentWidget()->palette().color(QPalette::Window), QColor(48, 52, 52));
    EXPECT_EQ(view->m_eventList->palette().color(QPalette::Base), QColor(24, 40, 44));
    EXPECT_EQ(view->m_yearAndMonth->Background(), QColor(56, 46, 40));
    ASSERT_GT(view->m_scheduleList->RowCount(), 0);
    EXPECT_EQ(view->m_scheduleList->RowBackground(0), QColor(36, 44, 30));

    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(CellsWithBackground(kYellow), std::vector<int>{15});
    EXPECT_EQ(CellsWithBackground(kCyan), std::vector<int>{17});
    EXPECT_EQ(Cell(1, 0)->TextColour(), kRed);
    EXPECT_EQ(view->parentWidget()->palette().color(QPalette::Window), QColor(220, 225, 225));
    EXPECT_EQ(view->m_eventList->palette().color(QPalette::Base), QColor(220, 250, 250));
    EXPECT_EQ(view->m_scheduleList->RowBackground(0), QColor(245, 255, 225));
}

TEST_F(ViewTest, MonthGrids)
{
    Show(2009, 2, 10);  // the 1st is a Sunday, 28 days
    EXPECT_EQ(Day(0, 0), 1);
    EXPECT_EQ(Cell(0, 0)->Text(), " 1");
    EXPECT_EQ(Cell(0, 0)->TextColour(), kRed);
    EXPECT_EQ(Cell(0, 6)->TextColour(), kBlue);
    EXPECT_EQ(Cell(1, 3)->TextColour(), kBlack);
    EXPECT_EQ(Day(5, 6), -14);
    EXPECT_EQ(DateOf(5, 6), "2009-3-14");
    EXPECT_EQ(Cell(5, 6)->Text(), "14");
    EXPECT_EQ(Cell(5, 6)->TextColour(), kGreen);
    EXPECT_EQ(Cell(5, 6)->Background(), QColor(220, 225, 230));

    Show(2009, 8, 3);  // the 1st is a Saturday, 31 days
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Day(0, c), -26 - c);
    EXPECT_EQ(DateOf(0, 0), "2009-7-26");
    EXPECT_EQ(Cell(0, 0)->TextColour(), kGreen);  // another month's Sunday stays green
    EXPECT_EQ(Day(5, 1), 31);
    EXPECT_EQ(Day(5, 6), -5);
    EXPECT_EQ(Day(2, 6), 15);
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
    const struct {
        int y, m, d, row, column, ey, em, ed;
    } cases[] = {
        {2010, 1, 15, 0, 1, 2009, 12, 28},  // a leading 28
        {2010, 1, 15, 5, 3, 2010, 2, 3},    // a trailing 3
        {2010, 12, 15, 4, 6, 2011, 1, 1},   // a trailing 1 across the year
        {2010, 12, 15, 2, 2, 2010, 12, 14},
    };
    for (const auto& c : cases) {
        Show(c.y, c.m, c.d);
        QTest::mouseClick(Cell(c.row, c.column), Qt::LeftButton);
        EXPECT_EQ(DisplayedDate().year, c.ey);
        EXPECT_EQ(DisplayedDate().month, c.em);
        EXPECT_EQ(DisplayedDate().day, c.ed);
        EXPECT_EQ(CellsWithBackground(kCyan), std::vector<int>{c.ed});
    }
}

// A right click shows its day first, as a left click does, and the dialog names that day.
TEST_F(ViewTest, RightClickCreatesAnEntryOnTheClickedDay)
{
    Show(2009, 6, 20);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) { dialog.reject(); });
        QTest::mouseClick(Cell(4, 0), Qt::RightButton);  // June 28
    }
    EXPECT_EQ(Appointments().size(), 0u);
    EXPECT_EQ(DisplayedDate().day, 28);
    QString caption;
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
            caption = dialog.windowTitle();
            EXPECT_EQ(dialog.Control<QComboBox>(ids::kWeeksBox)->currentText(), "1");  // the default shows
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("会議");
            dialog.Control<QPlainTextEdit>(ids::kTextField)->setPlainText("資料\n二行目");
            dialog.Control<QComboBox>(ids::kWeeksBox)->setCurrentText("2");
            dialog.accept();
        });
        QTest::mouseClick(Cell(2, 2), Qt::RightButton);  // June 16, not the displayed 28
    }
    EXPECT_EQ(caption, "2009/6/16(火) スケジュール設定");
    EXPECT_EQ(DisplayedDate().day, 16);
    ASSERT_EQ(Appointments().size(), 1u);
    const Event entry = Appointments()[0];
    EXPECT_EQ(entry.name, "会議");
    EXPECT_EQ(entry.note, "資料\n二行目");
    EXPECT_EQ(entry.date.day, 16);
    EXPECT_EQ(entry.noticeWeeks, 2);
    EXPECT_EQ(view->m_scheduleList->RowText(0, 1), "会議");
    EXPECT_EQ(view->m_scheduleList->RowTextColour(0), QColor(0, 140, 0));
    {
        ModalAnswer answers;  // weeks typed with an input method in full-width mode
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) {
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("歯医者");
            dialog.Control<QComboBox>(ids::kWeeksBox)->setCurrentText("３");
            dialog.accept();
        });
        QTest::mouseClick(Cell(2, 3), Qt::RightButton);
    }
    ASSERT_EQ(Appointments().size(), 2u);
    EXPECT_EQ(Appointments()[1].noticeWeeks, 3);
}

TEST_F(ViewTest, WhatCannotBeStoredIsSaidAndKept)
{
    // A past day: a message, and no dialog.
    Show(2009, 6, 20);
    QString said;
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            said = box.text();
            box.accept();
        });
        QTest::mouseClick(Cell(2, 0), Qt::RightButton);  // June 14, today the 15th
    }
    EXPECT_EQ(said, "過去の日付には予定を登録できません。");

    // A title that would not read back is refused and the dialog stays open with the text as typed.
    Show(2009, 6, 20);
    QString kept;
    {
        ModalAnswer answers;
        answers
            .Then<CScheduleDlg>([](CScheduleDlg& dialog) {
                dialog.Control<QLineEdit>(ids::kTitleField)->setText("会議 2010/01/05");
                dialog.accept();
            })
            .Then<QMessageBox>([&](QMessageBox& box) {
                said = box.text();
                box.accept();
            })
            .Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
                kept = dialog.Control<QLineEdit>(ids::kTitleField)->text();
                dialog.reject();
            });
        QTest::mouseClick(Cell(2, 2), Qt::RightButton);
    }
    EXPECT_EQ(said, "この項目名はファイルから同じに読み戻せません。前後の空白や、日付に見える語を除いてください。");
    EXPECT_EQ(kept, "会議 2010/01/05");
    EXPECT_EQ(Appointments().size(), 0u);

    EXPECT_EQ(Appointments().size(), 0u);
}

TEST_F(ViewTest, DoubleClickShowsTheDetails)
{
    Show(2009, 9, 22);
    view->m_eventList->SetSelectionMark(0);
    QString title, memo;
    {
        ModalAnswer answers;
        answers.Then<CMemoDlg>([&](CMemoDlg& dialog) {
            title = dialog.Control<QLineEdit>(ids::kTitleField)->text();
            memo = dialog.Control<QPlainTextEdit>(ids::kTextField)->toPlainText();
            dialog.reject();
        });
        view->m_eventList->OnDoubleClick(0);
    }
    EXPECT_EQ(title, "国民の休日（三連休）");
    EXPECT_EQ(memo, "休日と休日にはさまれた日は\n休日となる");
}

// The widgets show what the view model computed for the same document: every cell, line and
// row, text and colours, and the entry each row stands for.
TEST_F(ViewTest, WidgetsShowTheViewModel)
{
    const auto sameStyle = [](const CLabelCtrl& label, const TextStyle& style) {
        return label.TextColour() == ToQColor(style.text) && label.Background() == ToQColor(style.background) &&
               label.Bold() == style.bold;
    };
    const DateTriple dates[] = {
        {2009, 6, 15},   // today
        {2009, 6, 11},   // a user day announced
        {2009, 6, 21},   // an almanac day
        {2009, 6, 23},   // a leap month, a new moon
        {2009, 9, 22},   // an in-between holiday
        {2009, 12, 31},  // a week across the year
        {2010, 1, 1},    // a holiday, another year's tables
        {1600, 1, 1},    // the first day
        {2999, 12, 31},  // the last day
    };
    for (const DateTriple& d : dates) {
        const std::string at = DateText(d);
        Show(d.year, d.month, d.day);
        const CalendarView model = RefreshView(doc->Query(), d);

        for (std::size_t i = 0; i < model.grid.size(); ++i) {
            const DayCell& cell = model.grid[i];
            const CDayCtrl& shown = *view->m_dayCells[i];
            EXPECT_EQ(shown.Text(), ToQString(cell.text)) << at << " cell " << i;
            EXPECT_TRUE(sameStyle(shown, cell.style)) << at << " cell " << i;
            EXPECT_EQ(shown.Date().year, cell.date.year) << at << " cell " << i;
            EXPECT_EQ(shown.Date().month, cell.date.month) << at << " cell " << i;
            EXPECT_EQ(shown.Date().day, cell.date.day) << at << " cell " << i;
        }
        for (std::size_t i = 0; i < model.week.size(); ++i) {
            EXPECT_EQ(view->m_weekCells[i]->Text(), ToQString(model.week[i].text)) << at << " week " << i;
            EXPECT_TRUE(sameStyle(*view->m_weekCells[i], model.week[i].style)) << at << " week " << i;
        }
        for (int c = 0; c < kGridColumns; ++c) {
            EXPECT_EQ(view->m_weekdayHeaders[c]->Text(), ToQString(WeekdayName(c)));
            EXPECT_TRUE(sameStyle(*view->m_weekdayHeaders[c], kWeekCellStyles[static_cast<int>(WeekdayHeaderTone(c))]));
        }
        EXPECT_EQ(view->m_yearAndMonth->Text(), ToQString(model.panel.header)) << at;
        EXPECT_EQ(view->m_japanese->Text(), ToQString(model.panel.japanese)) << at;
        EXPECT_EQ(view->m_oldDate->Text(), ToQString(model.panel.oldDate)) << at;
        EXPECT_EQ(view->m_moon->Text(), ToQString(model.panel.moon)) << at;

        const CEventList& events = *view->m_eventList;
        ASSERT_EQ(events.RowCount(), static_cast<int>(model.panel.events.size())) << at;
        for (int r = 0; r < events.RowCount(); ++r) {
            const EventRow& row = model.panel.events[static_cast<std::size_t>(r)];
            EXPECT_EQ(events.RowText(r, 0), ToQString(row.text)) << at << " event " << r;
            EXPECT_EQ(events.RowTextColour(r), ToQColor(FactsOf(row.event.kind).colour)) << at << " event " << r;
            ASSERT_NE(events.RowEvent(r), nullptr);
            EXPECT_EQ(events.RowEvent(r)->kind, row.event.kind) << at << " event " << r;
            EXPECT_EQ(events.RowEvent(r)->index, row.event.index) << at << " event " << r;
        }
        const CEventList& schedules = *view->m_scheduleList;
        ASSERT_EQ(schedules.RowCount(), static_cast<int>(model.panel.schedules.size())) << at;
        for (int r = 0; r < schedules.RowCount(); ++r) {
            const ScheduleRow& row = model.panel.schedules[static_cast<std::size_t>(r)];
            EXPECT_EQ(schedules.RowText(r, 0), ToQString(row.dayText)) << at << " schedule " << r;
            EXPECT_EQ(schedules.RowText(r, 1), ToQString(row.text)) << at << " schedule " << r;
            EXPECT_EQ(schedules.RowTextColour(r), ToQColor(FactsOf(row.event.kind).colour)) << at << " schedule " << r;
            ASSERT_NE(schedules.RowEvent(r), nullptr);
            EXPECT_EQ(schedules.RowEvent(r)->kind, row.event.kind) << at << " schedule " << r;
            EXPECT_EQ(schedules.RowEvent(r)->index, row.event.index) << at << " schedule " << r;
        }
    }
    EXPECT_EQ(view->m_eventList->headerItem()->text(0), ToQString(kEventListCaption));
    EXPECT_EQ(view->m_scheduleList->headerItem()->text(0), ToQString(kScheduleDayCaption));
    EXPECT_EQ(view->m_scheduleList->headerItem()->text(1), ToQString(kScheduleListCaption));
}

TEST_F(ViewTest, ModesShowTodayAndTheirControls)
{
    Show(2009, 8, 3);
    EXPECT_FALSE(Commands().IsEnabled(ids::kModeFull));
    ASSERT_TRUE(Commands().Route(ids::kModeWeek));
    EXPECT_EQ(DisplayedDate().month, 6);  // today
    EXPECT_EQ(DisplayedDate().day, 15);
    EXPECT_FALSE(Cell(0, 0)->isVisible());
    EXPECT_TRUE(view->m_weekCells[0]->isVisible());
    EXPECT_FALSE(Commands().IsEnabled(ids::kModeWeek));
    ASSERT_TRUE(Commands().Route(ids::kNextDay));  // no visible effect in a compact mode
    EXPECT_EQ(DisplayedDate().day, 15);
    // The compact modes show the grid side only: none of the panel in the strip beside it.
    for (QWidget* panel : std::initializer_list<QWidget*>{view->m_eventList, view->m_scheduleList, view->m_moon})
        EXPECT_FALSE(Shown().intersects(panel->geometry()));
    // The week row shows whole, and nothing of the grid rows below it.
    EXPECT_TRUE(Shown().contains(view->m_weekCells[6]->geometry()));
    EXPECT_FALSE(Shown().intersects(view->m_oldDate->geometry()));
    ASSERT_TRUE(Commands().Route(ids::kModeMonth));
    EXPECT_TRUE(Shown().contains(view->m_oldDate->geometry()));
    EXPECT_TRUE(Cell(0, 0)->isVisible());
    EXPECT_FALSE(view->m_weekCells[0]->isVisible());
    EXPECT_FALSE(Shown().intersects(view->m_scheduleList->geometry()));
    EXPECT_TRUE(Shown().contains(Cell(5, 6)->geometry()));
    ASSERT_TRUE(Commands().Route(ids::kModeFull));
    // Both lists whole, their right borders included.
    EXPECT_TRUE(Shown().contains(view->m_eventList->geometry()));
    EXPECT_TRUE(Shown().contains(view->m_scheduleList->geometry()));
    EXPECT_EQ(DisplayedDate().day, 15);  // back in full mode the date stays
    ASSERT_TRUE(Commands().Route(ids::kNextDay));
    EXPECT_EQ(DisplayedDate().day, 16);
}

// Keys go where the focus is, as a user's would.
class KeyboardTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // The window's focus, which it has again when a dialog closes (the offscreen platform does
    // not give the activation back).
    QWidget* Focus() const { return frame->focusWidget(); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = Focus();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }
    // The dialog's focused field gets the text, then Enter confirms.
    static void TypeAndConfirm(QDialog& dialog, const QString& text)
    {
        QWidget* field = dialog.focusWidget();
        ASSERT_NE(field, nullptr);
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    CDayCtrl* FocusedCell() { return qobject_cast<CDayCtrl*>(Focus()); }
};

TEST_F(KeyboardTest, EverythingWithoutAMouse)
{
    // The focus starts on the displayed day and follows it.
    ASSERT_NE(FocusedCell(), nullptr);
    EXPECT_EQ(DateText(FocusedCell()->Date()), "2009-6-15");
    Press(Qt::Key_Right);
    EXPECT_EQ(DisplayedDate().day, 16);
    ASSERT_NE(FocusedCell(), nullptr);
    EXPECT_EQ(DateText(FocusedCell()->Date()), "2009-6-16");

    // Enter on the grid: a new appointment on the displayed day.
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) { TypeAndConfirm(dialog, "Meeting"); });
        Press(Qt::Key_Return);
    }
    ASSERT_EQ(Appointments().size(), 1u);
    EXPECT_EQ(Appointments()[0].date.day, 16);

    // Tab and F6 go round the grid and both lists, Shift with either goes back.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), view->m_eventList);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), view->m_scheduleList);
    Press(Qt::Key_Tab);
    EXPECT_NE(FocusedCell(), nullptr);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), view->m_scheduleList);
    Press(Qt::Key_F6);
    EXPECT_NE(FocusedCell(), nullptr);
    Press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), view->m_scheduleList);

    // Entering the schedule list selected its row, so the first Enter edits it; the arrows
    // move the row, not the date.
    EXPECT_EQ(view->m_scheduleList->SelectionMark(), 0);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) { TypeAndConfirm(dialog, "Lunch"); });
        Press(Qt::Key_Return);
    }
    EXPECT_EQ(Appointments()[0].name, "Lunch");
    // Filled again after the edit, the list keeps the row for the next key.
    EXPECT_EQ(view->m_scheduleList->SelectionMark(), 0);
    ASSERT_GE(view->m_scheduleList->RowCount(), 2);
    Press(Qt::Key_Down);
    EXPECT_EQ(DisplayedDate().day, 16);
    EXPECT_EQ(view->m_scheduleList->SelectionMark(), 1);
    Press(Qt::Key_Up);
    EXPECT_EQ(view->m_scheduleList->SelectionMark(), 0);

    // The menu key opens the row's menu; Escape closes it.
    view->m_scheduleList->SetSelectionMark(0);
    QString menuItems;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                menuItems += action->text() + " ";
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    Press(Qt::Key_Menu);
    EXPECT_EQ(menuItems, "編集(&E) 削除(&D) ");
    EXPECT_EQ(Appointments().size(), 1u);

    // Delete asks first: No (the default, so Enter) keeps the appointment, Yes deletes it.
    view->m_scheduleList->setFocus();
    view->m_scheduleList->SetSelectionMark(0);
    QString question;
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            QTest::keyClick(&box, Qt::Key_Return);
        });
        Press(Qt::Key_Delete);
    }
    EXPECT_TRUE(question.contains(QStringLiteral("2009/6/16"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Lunch"))) << question.toStdString();
    EXPECT_EQ(Appointments().size(), 1u);
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        Press(Qt::Key_Delete);
    }
    EXPECT_EQ(Appointments().size(), 0u);

    // Enter in the day's list shows the details.
    Press(Qt::Key_Tab);
    ASSERT_NE(FocusedCell(), nullptr);
    for (int i = 0; i < 5; ++i)
        Press(Qt::Key_Right);
    EXPECT_EQ(DisplayedDate().day, 21);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), view->m_eventList);
    QString details;
    {
        ModalAnswer answers;
        answers.Then<CMemoDlg>([&](CMemoDlg& dialog) {
            details = dialog.Control<QLineEdit>(ids::kTitleField)->text();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        Press(Qt::Key_Return);
    }
    EXPECT_EQ(details, "夏至");

    // Week mode and back; Tab never leaves what the mode shows.
    Press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(view->Cursor().Mode(), ModeWeek);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Focus(), nullptr);
        EXPECT_TRUE(Focus()->isVisible()) << i;
        EXPECT_TRUE(Shown().contains(Focus()->geometry())) << i;
        Press(Qt::Key_Tab);
    }
    Press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(view->Cursor().Mode(), ModeMonth);
    Press(Qt::Key_Tab);
    EXPECT_NE(FocusedCell(), nullptr);
    Press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(view->Cursor().Mode(), ModeFull);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), view->m_eventList);
}

}  // namespace

namespace {

// A day shows the same whichever way the user came to it. 週次 gives the Sunday after the last
// displayed Sunday: displayed on Wednesday 2009-06-17 it is June 21, in the schedule list,
// also when no Sunday of June was displayed on the way.
class SameDayTest : public WindowTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 1, 1};
        OpenWindow({.almanac = "月例 0/15\n",
                    .user = "週次 2000 / 0/Sun0+7 2\n記念日 2000 / 6/17 1\n",
                    .schedule = "会議 2009/06/20 1\n"});
    }

    // The two lists and the grid's cells as a screen reader reads them.
    std::string Shown() const
    {
        std::string shown;
        for (const CEventList* list : {view->m_eventList, view->m_scheduleList}) {
            for (int r = 0; r < list->RowCount(); ++r)
                shown += (list->RowText(r, 0) + "|" + list->RowText(r, 1) + "\n").toStdString();
        }
        for (const CDayCtrl* cell : view->m_dayCells)
            shown += cell->accessibleName().toStdString() + "\n";
        return shown;
    }

    void Press(int command, int times)
    {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(Commands().Route(command));
    }
};

TEST_F(SameDayTest, StepsJumpsAndTheTypedDateShowTheSame)
{
    Show(2009, 6, 1);
    Press(ids::kNextDay, 16);  // day by day
    ASSERT_EQ(DateText(DisplayedDate()), "2009-6-17");
    const std::string stepped = Shown();
    EXPECT_NE(stepped.find(" 21|週次"), std::string::npos) << stepped;
    EXPECT_NE(stepped.find("記念日"), std::string::npos);

    Show(2033, 3, 1);
    Show(2009, 6, 17);  // typed into the date dialog, from far away
    EXPECT_EQ(Shown(), stepped);

    Show(2007, 6, 17);
    Press(ids::kNextYear, 2);  // a year at a time
    ASSERT_EQ(DateText(DisplayedDate()), "2009-6-17");
    EXPECT_EQ(Shown(), stepped);
}

}  // namespace

namespace {

// The schedule file changes on disk under the window, and the store reads it again before the
// window shows it (a later watcher's order of events).
class StaleRowTest : public WindowTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 15, 1};
        OpenWindow({.schedule = kBoth});
    }

    static constexpr const char* kBoth = "会議 2009/06/16 1\n{\n資料\n}\n出張 2009/06/17 2\n{\n大阪\n}\n";
};

// A row kept across a reload whose entry was removed on disk refuses the edit with a message;
// the appointment that now stands first in the table is left as it is.
TEST_F(StaleRowTest, ARowWhoseEntryIsGoneRefusesTheEditAndChangesNothingElse)
{
    const std::string onDisk = Sjis("出張                2009/06/17\t2\n{\n大阪\n}\n");
    for (const int command : {ids::kEditSchedule, ids::kDeleteSchedule}) {
        SCOPED_TRACE(command);
        folder.WriteBytes("Schedule.Def", Sjis(kBoth));
        doc->Schedules().Reload();
        Show(2009, 6, 15);
        ASSERT_EQ(view->m_scheduleList->RowCount(), 2);
        ASSERT_EQ(view->m_scheduleList->RowText(0, 1), "会議");

        folder.WriteBytes("Schedule.Def", onDisk);
        doc->Schedules().Reload();
        ASSERT_EQ(view->m_scheduleList->RowText(0, 1), "会議");  // the row is kept
        view->m_scheduleList->SetSelectionMark(0);
        QString told;
        {
            ModalAnswer answers;
            answers.Then<QMessageBox>([&](QMessageBox& box) {
                told = box.text();
                box.accept();
            });
            ASSERT_TRUE(Commands().Route(command));
        }
        EXPECT_EQ(told, "この予定は見つかりません。ファイルが変更された可能性があります。");
        ASSERT_EQ(Appointments().size(), 1u);
        EXPECT_EQ(Appointments()[0].name, "出張");
        EXPECT_EQ(Appointments()[0].note, "大阪");
        EXPECT_EQ(Appointments()[0].noticeWeeks, 2);
        EXPECT_EQ(folder.Read("Schedule.Def"), onDisk);  // nothing written
        EXPECT_EQ(view->m_scheduleList->RowCount(), 1);  // the window shows the table as it is
        EXPECT_EQ(view->m_scheduleList->RowText(0, 1), "出張");
    }
}

}  // namespace

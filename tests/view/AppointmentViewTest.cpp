#include "controls/AppointmentListDlg.h"
#include "controls/EventList.h"
#include "resources/Ids.h"
#include "support/WindowFixture.h"
#include "view/LabelCtrl.h"
#include "viewmodel/EventKinds.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// 2009-06-15 is a Monday; the June grid runs from May 31 to July 11.
const char* const kTwoAppointments =
    "会議                2009/06/20\t2\n{\n資料\n}\n"
    "歯医者              2009/06/20\t1\n{\n\n}\n"
    "新年会              2009/07/02\t1\n{\n\n}\n";

class AppointmentViewTest : public WindowTest {
protected:
    void SetUp() override { host.today = {2009, 6, 15, 1}; }

    CDayCtrl* DayCell(const DateTriple& date) const
    {
        for (CDayCtrl* cell : view->m_dayCells) {
            if (DayNumber(cell->Date()) == DayNumber(date))
                return cell;
        }
        return nullptr;
    }

    static QImage Render(Label& cell)
    {
        cell.clearFocus();
        QImage image(cell.size(), QImage::Format_ARGB32);
        cell.render(&image);
        return image;
    }

    // The mark is drawn apart from what the cell shows without it: the pixels it changes lie
    // in its bar, and none of the cell's own pixels (text, 暦注 ring) lie there.
    static void ExpectMarkCoversNothing(Label& cell)
    {
        ASSERT_TRUE(cell.BarColour().isValid());
        const QRect bar = cell.BarArea().toAlignedRect();
        const QColor colour = cell.BarColour();
        const QImage marked = Render(cell);
        cell.SetBar(QColor());
        const QImage plain = Render(cell);
        cell.SetBar(colour);
        int inBar = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const bool changed = marked.pixel(x, y) != plain.pixel(x, y);
                if (bar.contains(x, y)) {
                    EXPECT_EQ(QColor(plain.pixel(x, y)), cell.Background()) << x << "," << y;
                    inBar += changed;
                } else {
                    EXPECT_FALSE(changed) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(inBar, bar.width() * bar.height());
        EXPECT_FALSE(cell.TextBounds().intersects(cell.BarArea()));
    }
};

// Every mode marks the days with an appointment, says how many, lists their titles, and the
// mark covers nothing of the cell; the other days are as they were.
TEST_F(AppointmentViewTest, DaysWithAppointmentsAreMarkedInEveryMode)
{
    OpenWindow({.schedule = kTwoAppointments}, "[Frame]\n40,40,0\n");
    const QColor appointments = ToQColor(FactsOf(KindSchedule).colour);

    // Full mode: a day of the month, and a day of the next month in the grid.
    CDayCtrl* twentieth = DayCell({2009, 6, 20});
    ASSERT_TRUE(twentieth);
    EXPECT_EQ(twentieth->BarColour(), appointments);
    EXPECT_EQ(twentieth->toolTip(), "会議\n歯医者");
    EXPECT_TRUE(twentieth->accessibleName().endsWith(" 予定 2件")) << twentieth->accessibleName().toStdString();
    ExpectMarkCoversNothing(*twentieth);
    CDayCtrl* july = DayCell({2009, 7, 2});
    ASSERT_TRUE(july);
    EXPECT_EQ(july->toolTip(), "新年会");
    EXPECT_TRUE(july->accessibleName().endsWith("翌月 友引 予定 1件")) << july->accessibleName().toStdString();
    ExpectMarkCoversNothing(*july);
    for (CDayCtrl* cell : view->m_dayCells) {
        if (cell == twentieth || cell == july)
            continue;
        EXPECT_FALSE(cell->BarColour().isValid()) << cell->Date().day;
        EXPECT_TRUE(cell->toolTip().isEmpty());
        EXPECT_FALSE(cell->accessibleName().contains("予定"));
    }

    // Another month: the marks follow the displayed days.
    Show(2009, 7, 10);
    EXPECT_TRUE(DayCell({2009, 7, 2})->BarColour().isValid());
    EXPECT_FALSE(DayCell({2009, 6, 20}));  // not in July's grid

    ASSERT_TRUE(Commands().Route(ids::kModeMonth));
    twentieth = DayCell({2009, 6, 20});
    ASSERT_TRUE(twentieth && twentieth->isVisible());
    EXPECT_TRUE(twentieth->BarColour().isValid());
    ExpectMarkCoversNothing(*twentieth);

    // Week mode: Saturday the 20th; a 暦注 ring in the same cell keeps clear of the bar.
    ASSERT_TRUE(Commands().Route(ids::kModeWeek));
    CLabelCtrl* saturday = view->m_weekCells[6];
    ASSERT_TRUE(saturday->isVisible());
    EXPECT_EQ(saturday->BarColour(), appointments);
    EXPECT_EQ(saturday->toolTip(), "会議\n歯医者");
    EXPECT_TRUE(saturday->accessibleName().endsWith(" 予定 2件"));
    ExpectMarkCoversNothing(*saturday);
    saturday->SetMark("天", Qt::darkYellow);  // the ring moves up above the bar
    EXPECT_FALSE(saturday->MarkArea().intersects(saturday->BarArea()));
    EXPECT_TRUE(saturday->Fits(saturday->Text(), saturday->Mark()));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(view->m_weekCells[static_cast<std::size_t>(i)]->BarColour().isValid()) << i;
}

// Rows of another month show it, whole in the day column; every row says its whole date.
TEST_F(AppointmentViewTest, ScheduleRowsOfAnotherMonthShowTheMonth)
{
    host.today = {2009, 11, 20, 5};
    OpenWindow({.schedule = "新年会              2010/01/05\t2\n{\n\n}\n"
                            "仕事納め            2009/12/28\t1\n{\n\n}\n"
                            "忘年会              2009/12/12\t4\n{\n\n}\n"
                            "会議                2009/11/30\t1\n{\n\n}\n"},
               "[Frame]\n40,40,0\n");
    CEventList& list = *view->m_scheduleList;
    Show(2009, 11, 25);
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.RowText(0, 0), " 30");
    EXPECT_EQ(list.RowText(1, 0), "12/12");
    EXPECT_EQ(list.RowName(0), "11月30日 月曜日 会議");
    EXPECT_EQ(list.RowName(1), "12月12日 土曜日 忘年会");
    EXPECT_EQ(list.topLevelItem(1)->toolTip(0), "12月12日 土曜日 忘年会");
    EXPECT_EQ(list.topLevelItem(1)->toolTip(1), "12月12日 土曜日 忘年会");
    for (int r = 0; r < list.RowCount(); ++r)
        EXPECT_TRUE(list.ShowsWhole(r, 0)) << r;

    Show(2009, 12, 25);
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.RowText(0, 0), " 28");
    EXPECT_EQ(list.RowText(1, 0), "1/ 5");
    EXPECT_EQ(list.RowText(1, 1), "新年会");
    EXPECT_EQ(list.RowName(1), "1月5日 火曜日 新年会");
    EXPECT_TRUE(list.ShowsWhole(1, 0));
    // A screen reader hears the whole row from its first cell, then the title cell's title.
    QCoreApplication::processEvents();  // the rows laid out, as a reader finds them
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(reader && reader->tableInterface());
    QStringList spoken;
    for (int column = 0; column < 2; ++column) {
        QAccessibleInterface* cell = reader->tableInterface()->cellAt(1, column);
        ASSERT_NE(cell, nullptr) << column;
        spoken << cell->text(QAccessible::Name);
    }
    EXPECT_EQ(spoken, QStringList({"1月5日 火曜日 新年会", "新年会"}));
}

// The notice box opens on its default; a notice outside 1..4 is refused with a message and the
// dialog keeps what was typed, until a good one is stored.
TEST_F(AppointmentViewTest, TheNoticeBoxSaysWhatItRefuses)
{
    OpenWindow({}, "[Frame]\n40,40,0\n");
    QStringList said, shown;
    {
        ModalAnswer answers;
        auto type = [&](const char* notice) {
            return [&, notice](CScheduleDlg& dialog) {
                auto* weeks = dialog.Control<QComboBox>(ids::kWeeksBox);
                shown << weeks->currentText() + "|" + dialog.Control<QLineEdit>(ids::kTitleField)->text();
                dialog.Control<QLineEdit>(ids::kTitleField)->setText("会議");
                weeks->setEditText(notice);
                dialog.accept();
            };
        };
        auto message = [&](QMessageBox& box) {
            said << box.text();
            box.accept();
        };
        answers.Then<CScheduleDlg>(type("9"))
            .Then<QMessageBox>(message)
            .Then<CScheduleDlg>(type("0"))
            .Then<QMessageBox>(message)
            .Then<CScheduleDlg>(type(""))
            .Then<QMessageBox>(message)
            .Then<CScheduleDlg>(type("３"));  // full-width from an input method
        ASSERT_TRUE(Commands().Route(ids::kNewSchedule));
    }
    EXPECT_EQ(shown, (QStringList{"1|", "9|会議", "0|会議", "|会議"}));
    EXPECT_EQ(said, QStringList(3, "表示週は1から4の数で指定してください。"));
    ASSERT_EQ(Appointments().size(), 1u);
    EXPECT_EQ(Appointments()[0].noticeWeeks, 3);
}

// A title with blanks inside is stored, written in the title column, read back and shown.
TEST_F(AppointmentViewTest, ATitleWithBlanksIsWrittenReadBackAndShown)
{
    OpenWindow({}, "[Frame]\n40,40,0\n");
    Show(2009, 6, 20);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) {
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("歯医者 髙橋");
            dialog.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kNewSchedule));
    }
    EXPECT_NE(folder.Read("Schedule.Def").find(Sjis("歯医者 髙橋         2009/06/20\t1\n")), std::string::npos);
    doc->Schedules().Reload();
    ASSERT_EQ(Appointments().size(), 1u);
    EXPECT_EQ(Appointments()[0].name, "歯医者 髙橋");
    view->RefreshView();
    ASSERT_EQ(view->m_scheduleList->RowCount(), 1);
    EXPECT_EQ(view->m_scheduleList->RowText(0, 1), "歯医者 髙橋");
    EXPECT_EQ(DayCell({2009, 6, 20})->toolTip(), "歯医者 髙橋");
}

// The edit dialog's date moves the appointment, with a new one's checks; the file holds it
// once, on its new day.
TEST_F(AppointmentViewTest, AnEditMovesTheAppointment)
{
    OpenWindow({.schedule = "会議                2009/06/16\t1\n{\n資料\n}\n"}, "[Frame]\n40,40,0\n");
    view->m_scheduleList->SetSelectionMark(0);
    QStringList said;
    QString shown;
    {
        ModalAnswer answers;
        auto typeDate = [&](const char* date) {
            return [&, date](CScheduleDlg& dialog) {
                auto* field = dialog.Control<QLineEdit>(ids::kScheduleDateField);
                if (shown.isEmpty())
                    shown = field->text();
                field->setText(date);
                dialog.accept();
            };
        };
        auto message = [&](QMessageBox& box) {
            said << box.text();
            box.accept();
        };
        answers.Then<CScheduleDlg>(typeDate("2009/6/31"))
            .Then<QMessageBox>(message)
            .Then<CScheduleDlg>(typeDate("2009/6/14"))  // before today
            .Then<QMessageBox>(message)
            .Then<CScheduleDlg>(typeDate("6/25"))
            .Then<QMessageBox>(message)
            .Then<CScheduleDlg>(typeDate("２００９／７／２"));
        ASSERT_TRUE(Commands().Route(ids::kEditSchedule));
    }
    EXPECT_EQ(shown, "2009/6/16");
    EXPECT_EQ(said, (QStringList{"2009年6月31日という日はありません。", "過去の日付には予定を登録できません。",
                                 "日付は 2009/6/20 のように入れてください。"}));
    const std::string file = folder.Read("Schedule.Def");
    EXPECT_NE(file.find(Sjis("会議                2009/07/02\t1\n{\n資料\n}\n")), std::string::npos);
    EXPECT_EQ(file.find(Sjis("会議")), file.rfind(Sjis("会議")));  // once
    EXPECT_EQ(file.find("2009/06/16"), std::string::npos);
    ASSERT_EQ(Appointments().size(), 1u);
    EXPECT_EQ(DayNumber(Appointments()[0].date), DayNumber(DateTriple{2009, 7, 2}));
    EXPECT_FALSE(DayCell({2009, 6, 16})->BarColour().isValid());
    EXPECT_TRUE(DayCell({2009, 7, 2})->BarColour().isValid());
    // Undo moves it back.
    {
        NoModal quiet;
        ASSERT_TRUE(Commands().Route(ids::kUndoSchedule));
    }
    EXPECT_NE(folder.Read("Schedule.Def").find("2009/06/16"), std::string::npos);
}

// 予定一覧 lists every appointment by date with its weekday and first line, finds one by a word
// of its body whatever its width and case, shows the archive on request, and Return jumps to
// the appointment's day.
TEST_F(AppointmentViewTest, TheListFindsAnAppointmentAndJumpsToItsDay)
{
    folder.WriteBytes("ScheduleArchive.Def", Sjis("同窓会              2009/05/10\t1\n{\nカラオケ\n}\n"));
    OpenWindow({.schedule = "新年会              2010/01/05\t2\n{\nｶﾗｵｹ Room\n二次会\n}\n"
                            "会議                2009/06/20\t1\n{\n資料\n}\n"},
               "[Frame]\n40,40,0\n");
    QStringList all, byKana, byLatin, withArchive, names;
    int archivedEditable = -1;
    {
        ModalAnswer answers;
        answers.Then<CAppointmentListDlg>([&](CAppointmentListDlg& dialog) {
            CEventList& list = *dialog.List();
            auto rows = [&list] {
                QStringList out;
                for (int r = 0; r < list.RowCount(); ++r)
                    out << list.RowText(r, 0) + " " + list.RowText(r, 1) + " " + list.RowText(r, 2);
                return out;
            };
            all = rows();
            names << list.RowName(0);
            dialog.SearchField()->setText("カラオケ");  // full-width kana finds half-width
            byKana = rows();
            dialog.SearchField()->setText("ＲＯＯＭ");  // full-width capitals find "Room"
            byLatin = rows();
            dialog.SearchField()->clear();
            dialog.ArchiveToggle()->setChecked(true);
            withArchive = rows();
            archivedEditable = list.RowEvent(0)->editable;
            dialog.SearchField()->setText("room");
            QTest::keyClick(dialog.SearchField(), Qt::Key_Return);
        });
        ASSERT_TRUE(Commands().Route(ids::kAppointmentList));
    }
    EXPECT_EQ(all, (QStringList{"2009/06/20(土) 会議 資料", "2010/01/05(火) 新年会 ｶﾗｵｹ Room"}));
    EXPECT_EQ(names, QStringList{"2009年6月20日 土曜日 会議"});
    EXPECT_EQ(byKana, QStringList{"2010/01/05(火) 新年会 ｶﾗｵｹ Room"});
    EXPECT_EQ(byLatin, byKana);
    EXPECT_EQ(withArchive.size(), 3);
    EXPECT_EQ(withArchive.value(0), "2009/05/10(日) 同窓会 カラオケ");
    EXPECT_EQ(archivedEditable, 0);  // read-only
    EXPECT_EQ(DayNumber(DisplayedDate()), DayNumber(DateTriple{2010, 1, 5}));
}

// 検索… finds the days' events of the displayed year and the next along with the appointments.
TEST_F(AppointmentViewTest, SearchFindsHolidaysAndAppointments)
{
    OpenWindow({.holidays = "元日 ( 1948 - 3000 ) / 1/1\n", .schedule = "元日の集まり        2009/12/31\t1\n{\n\n}\n"},
               "[Frame]\n40,40,0\n");
    QStringList found;
    {
        ModalAnswer answers;
        answers.Then<CAppointmentListDlg>([&](CAppointmentListDlg& dialog) {
            EXPECT_EQ(dialog.ArchiveToggle(), nullptr);
            dialog.SearchField()->setText("元日");
            for (int r = 0; r < dialog.List()->RowCount(); ++r)
                found << dialog.List()->RowText(r, 0) + " " + dialog.List()->RowText(r, 1);
            dialog.List()->SetSelectionMark(1);
            QTest::keyClick(dialog.List(), Qt::Key_Return);
        });
        ASSERT_TRUE(Commands().Route(ids::kSearch));
    }
    EXPECT_EQ(found, (QStringList{"2009/01/01(木) 元日", "2009/12/31(木) 元日の集まり", "2010/01/01(金) 元日"}));
    EXPECT_EQ(DayNumber(DisplayedDate()), DayNumber(DateTriple{2009, 12, 31}));
}

// Schedule.Def as the program writes it: the three header lines, then each entry.
std::string AsWritten(const std::string& utf8Entries)
{
    const std::string rule = ";" + std::string(76, '=') + "\n";
    return rule + Sjis(";\tTavrine Ver 1.76\t週間スケジュールファイル\n") + rule + Sjis(utf8Entries);
}

class UndoTest : public AppointmentViewTest {
protected:
    void Undo()
    {
        NoModal quiet;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_Z,
                        Qt::ControlModifier);
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (int r = 0; r < view->m_scheduleList->RowCount(); ++r)
            titles << view->m_scheduleList->RowText(r, 1);
        return titles;
    }

    static constexpr const char* kEntries =
        "会議                2009/06/16\t1\n{\n資料\n}\n"
        "旅行                2009/06/17\t2\n{\n大阪\n京都\n}\n"
        "通院                2009/06/18\t1\n{\n\n}\n";
};

// The menu's 削除 (202) and the Delete key ask the same question; No keeps the appointment.
TEST_F(UndoTest, BothDeletesAsk)
{
    OpenWindow({.schedule = kEntries}, "[Frame]\n40,40,0\n");
    CEventList& list = *view->m_scheduleList;
    ASSERT_EQ(Titles(), (QStringList{"会議", "旅行", "通院"}));
    QString byMenu, byKey;
    list.SetSelectionMark(1);
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            byMenu = box.text();
            box.button(QMessageBox::No)->click();
        });
        ASSERT_TRUE(Commands().Route(ids::kDeleteSchedule));
    }
    EXPECT_EQ(Titles(), (QStringList{"会議", "旅行", "通院"}));
    list.setFocus();
    list.SetSelectionMark(1);
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            byKey = box.text();
            box.button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(&list, Qt::Key_Delete);
    }
    EXPECT_EQ(byMenu, "2009/6/17 「旅行」を削除しますか？");
    EXPECT_EQ(byKey, byMenu);
    EXPECT_EQ(Titles(), (QStringList{"会議", "通院"}));
}

// Ctrl+Z puts back a deleted appointment in its place, the file byte for byte as before; then
// an edit and a creation are undone in turn, and the menu item is off when nothing is left.
TEST_F(UndoTest, UndoRestoresTheFileByteForByte)
{
    // A body byte pair that is no CP932 character stays as it was read.
    std::string original = AsWritten(kEntries);
    original.insert(original.find(Sjis("大阪")) + 4, "\x85\x40");
    bytesOf["Schedule.Def"] = original;
    OpenWindow({}, "[Frame]\n40,40,0\n");
    const std::string before = folder.Read("Schedule.Def");
    ASSERT_EQ(before, original);
    EXPECT_FALSE(Commands().IsEnabled(ids::kUndoSchedule));

    view->m_scheduleList->SetSelectionMark(1);
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        ASSERT_TRUE(Commands().Route(ids::kDeleteSchedule));
    }
    EXPECT_EQ(folder.Read("Schedule.Def").find(Sjis("旅行")), std::string::npos);
    EXPECT_TRUE(Commands().IsEnabled(ids::kUndoSchedule));
    Undo();
    EXPECT_EQ(folder.Read("Schedule.Def"), before);
    EXPECT_EQ(Titles(), (QStringList{"会議", "旅行", "通院"}));
    EXPECT_FALSE(Commands().IsEnabled(ids::kUndoSchedule));

    // Edit the first, make a new one on the 20th, then undo both.
    view->m_scheduleList->SetSelectionMark(0);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) {
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("定例会議");
            dialog.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kEditSchedule));
    }
    Show(2009, 6, 20);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) {
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("映画");
            dialog.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kNewSchedule));
    }
    ASSERT_EQ(Appointments().size(), 4u);
    Undo();
    EXPECT_EQ(Appointments().size(), 3u);
    EXPECT_NE(folder.Read("Schedule.Def").find(Sjis("定例会議")), std::string::npos);
    Undo();
    EXPECT_EQ(folder.Read("Schedule.Def"), before);
    EXPECT_FALSE(Commands().IsEnabled(ids::kUndoSchedule));
}

}  // namespace

// A calendar folder's events in the window: their time, calendar and colour in the schedule
// list, read-only rows, and files changed on disk shown while the window runs.
#include "app/CalendarFolders.h"
#include "controls/EventList.h"
#include "controls/MemoDlg.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

// Builds the text of one calendar file holding a single event. `lines` goes in directly before
// END:VEVENT, so each property in it has to bring its own CRLF; without the last one, END:VEVENT
// would run on into the property's value.
std::string Object(const std::string& uid, const std::string& lines)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20090601T000000Z\r\n" + lines + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Each test gets a calendar folder on disk before the window exists, and the process runs on Tokyo
// time until TearDown. SetUp only writes files; a test adds its own and then calls Open, so that
// the first reading already finds them.
class CalendarFolderViewTest : public WindowTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 15, 1};
        const char* zone = std::getenv("TZ");
        // Copied before setenv, which may invalidate the pointer getenv gave. An empty optional
        // means TZ was not set at all, which TearDown restores with unsetenv and not with an empty
        // value.
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        // Tokyo is nine hours ahead of UTC and has no summer time, so the UTC times in the event
        // files give the same local times on any machine.
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        std::filesystem::create_directory(Calendar());
        folder.WriteBytes("cal/displayname", "仕事\n");
        folder.WriteBytes("cal/color", "#8000C0\n");
        // 01:00Z to 02:30Z is 10:00 to 11:30 in Tokyo, the times the row and the details are
        // checked for.
        folder.WriteBytes("cal/a.ics", Object("a",
                                              "DTSTART:20090616T010000Z\r\nDTEND:20090616T023000Z\r\n"
                                              "SUMMARY:歯医者\r\nLOCATION:駅前\r\nDESCRIPTION:保険証\r\n"));
        // A DATE value carries no time of day, so this row's title has no time in front.
        folder.WriteBytes("cal/b.ics", Object("b", "DTSTART;VALUE=DATE:20090620\r\nSUMMARY:運動会\r\n"));
    }
    void TearDown() override
    {
        // Goes before the window: it was built on *doc, and its callback uses the view.
        calendars.reset();
        CloseWindow();
        if (m_zone)
            setenv("TZ", m_zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string Calendar() const { return folder.Path("cal"); }

    void Open(bool writable = false)
    {
        OpenWindow({.schedule = "会議                2009/06/16\t1\n{\n\n}\n"}, "[Frame]\n40,40,0\n", [this, writable] {
            calendars = std::make_unique<CalendarFolders>(*doc, [this] { view->RefreshView(); });
            // One argument sets both flags, but they act apart: with the first on and the second
            // off, as at the end of the last test, a new appointment goes to Schedule.Def.
            calendars->Set({{Calendar(), "", writable, writable}});
        });
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (int r = 0; r < view->m_scheduleList->RowCount(); ++r)
            titles << view->m_scheduleList->RowText(r, 1);
        return titles;
    }

    std::unique_ptr<CalendarFolders> calendars;
    std::optional<std::string> m_zone;
};

}  // namespace

TEST_F(CalendarFolderViewTest, TheScheduleListShowsTimeCalendarAndColour)
{
    Open();
    CEventList& list = *view->m_scheduleList;
    // One row from Schedule.Def and two from the folder. On the 16th the appointment without a
    // time comes before the one at 10:00.
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.RowText(0, 1), "会議");
    EXPECT_EQ(list.RowText(1, 1), "10:00 歯医者");
    EXPECT_EQ(list.RowText(2, 1), "運動会");
    // The name to be read aloud adds the full date and the calendar's name, which the title cell
    // leaves out.
    EXPECT_EQ(list.RowName(1), "6月16日 火曜日 10:00 歯医者 (仕事)");
    // A reader hears the whole row from its first cell; the title cell says its own text.
    EXPECT_EQ(list.model()->index(1, 0).data(Qt::AccessibleTextRole).toString(), "6月16日 火曜日 10:00 歯医者 (仕事)");
    EXPECT_FALSE(list.model()->index(1, 1).data(Qt::AccessibleTextRole).isValid());
    EXPECT_EQ(list.RowTextColour(1), QColor(0x80, 0x00, 0xC0));
    EXPECT_EQ(list.RowTextColour(2), QColor(0x80, 0x00, 0xC0));
    EXPECT_NE(list.RowTextColour(0), QColor(0x80, 0x00, 0xC0));
    // A read-only calendar's row offers no edit and no delete.
    ASSERT_TRUE(list.RowEvent(1));
    EXPECT_FALSE(list.RowEvent(1)->editable);
    list.setCurrentItem(list.topLevelItem(1));
    EXPECT_FALSE(Commands().IsEnabled(ids::kEditSchedule));

    // Its details: time, place, calendar and description.
    std::string memo;
    {
        ModalAnswer answers;
        answers.Then<CMemoDlg>([&](CMemoDlg& dialog) {
            // Copied out because the dialog does not outlive the request.
            memo = dialog.m_strMemo;
            dialog.reject();
        });
        emit list.DetailsRequested(*list.RowEvent(1));
    }
    EXPECT_EQ(memo, "時間: 10:00-11:30\n場所: 駅前\nカレンダー: 仕事\n\n保険証");
}

TEST_F(CalendarFolderViewTest, ChangedFilesShowWithinTwoSeconds)
{
    Open();
    CEventList& list = *view->m_scheduleList;
    ASSERT_EQ(list.RowCount(), 3);
    // Replaced as vdirsyncer and khal replace a file; one added; one removed.
    folder.WriteBytes("cal/.a.tmp", Object("a", "DTSTART:20090616T030000Z\r\nSUMMARY:歯医者\r\n"));
    // The rename puts the finished file in place in one step, so no reader can meet a half-written
    // a.ics.
    std::filesystem::rename(folder.Path("cal/.a.tmp"), folder.Path("cal/a.ics"));
    folder.WriteBytes("cal/c.ics", Object("c", "DTSTART;VALUE=DATE:20090617\r\nSUMMARY:出張\r\n"));
    std::filesystem::remove(folder.Path("cal/b.ics"));
    // One file goes and one comes, so three rows are there before and after; the new title tells
    // the change. 03:00Z is 12:00 in Tokyo.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.RowCount() == 3 && list.RowText(1, 1) == "12:00 歯医者"; }, 2000));
    EXPECT_EQ(list.RowText(2, 1), "出張");
}

// New appointments go to the folder chosen for them, with the time typed; an edit shows the
// time and keeps it; an occurrence of a series asks which.
TEST_F(CalendarFolderViewTest, AWritableFolderTakesNewAppointmentsAndEdits)
{
    // Midnight UTC is 9:00 in Tokyo, and COUNT=2 gives one morning on the 17th and one on the
    // 18th.
    folder.WriteBytes("cal/w.ics", Object("w",
                                          "DTSTART:20090617T000000Z\r\nDURATION:PT1H\r\n"
                                          "RRULE:FREQ=DAILY;COUNT=2\r\nSUMMARY:朝会\r\n"));
    Open(true);
    Show(2009, 6, 16);
    std::string shownTime;
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
            EXPECT_TRUE(dialog.Control<QLineEdit>(ids::kScheduleTimeField)->isEnabled());
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("打ち合わせ");
            dialog.Control<QLineEdit>(ids::kScheduleTimeField)->setText("15:00-16:00");
            dialog.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kNewSchedule));
    }
    EXPECT_EQ(folder.Read("Schedule.Def").find("打ち合わせ"), std::string::npos);
    // Rows go by day, then by time: the new one follows 10:00 on the 16th, before the two
    // mornings.
    EXPECT_EQ(Titles(), (QStringList{"会議", "10:00 歯医者", "15:00 打ち合わせ", "9:00 朝会", "9:00 朝会", "運動会"}));

    // The edit dialog shows its time; a new one moves it.
    CEventList& list = *view->m_scheduleList;
    list.SetSelectionMark(2);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
            shownTime = dialog.Control<QLineEdit>(ids::kScheduleTimeField)->text().toStdString();
            dialog.Control<QLineEdit>(ids::kScheduleTimeField)->setText("8:30");
            dialog.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kEditSchedule));
    }
    EXPECT_EQ(shownTime, "15:00-16:00");
    // Times are compared as times: as text, "8:30" would come after "10:00". The edited row moves
    // from place 2 to place 1.
    EXPECT_EQ(Titles(), (QStringList{"会議", "8:30 打ち合わせ", "10:00 歯医者", "9:00 朝会", "9:00 朝会", "運動会"}));

    // The series' second morning only is deleted; the first stays.
    list.SetSelectionMark(4);
    QString question;
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            for (QAbstractButton* button : box.buttons()) {
                // The button is found by its label, "only this appointment"; without a match
                // nothing would be clicked and the box would stay open.
                if (button->text() == "この予定だけ")
                    button->click();
            }
        });
        ASSERT_TRUE(Commands().Route(ids::kDeleteSchedule));
    }
    EXPECT_EQ(question, "「朝会」は繰り返しの予定です。どれを削除しますか？");
    EXPECT_EQ(Titles(), (QStringList{"会議", "8:30 打ち合わせ", "10:00 歯医者", "9:00 朝会", "運動会"}));
    // The series keeps its rule and its file; the deleted morning is written as an exception at
    // its UTC start, 00:00Z on the 18th, which is 9:00 that day in Tokyo.
    EXPECT_NE(folder.Read("cal/w.ics").find("EXDATE:20090618T000000Z"), std::string::npos);

    // Schedule.Def's dialog keeps its time field blank and closed.
    calendars->Set({{Calendar(), "", true, false}});
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
            // The folder can still be written, but with the last flag off it no longer receives
            // new appointments.
            EXPECT_FALSE(dialog.Control<QLineEdit>(ids::kScheduleTimeField)->isEnabled());
            EXPECT_TRUE(dialog.Control<QLineEdit>(ids::kScheduleTimeField)->text().isEmpty());
            dialog.reject();
        });
        ASSERT_TRUE(Commands().Route(ids::kNewSchedule));
    }
}

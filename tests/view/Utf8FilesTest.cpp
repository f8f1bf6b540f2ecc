// The window on definition files saved as UTF-8 by a desktop editor.
#include "controls/EventList.h"
#include "support/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Utf8FilesTest : public WindowTest {};

TEST_F(Utf8FilesTest, NamesShowInTheLists)
{
    host.today = {2009, 5, 1, 5};
    for (const std::string mark : {"\xEF\xBB\xBF", ""}) {
        SCOPED_TRACE(mark.empty() ? "without a byte-order mark" : "with a byte-order mark");
        bytesOf["Usr.Def"] =
            mark + "母の誕生日 1950 / 5/10 2\n{\n花を贈る\n}\n\xF0\xA0\xAE\xB7野家の日 2000 / 5/10 0\n";
        bytesOf["Schedule.Def"] = mark + "歯医者 2009/05/10 1\n{\n午後三時\n}\n";
        OpenWindow({});
        Show(2009, 5, 10);
        const CEventList& events = *view->m_eventList;
        ASSERT_EQ(events.RowCount(), 2);
        EXPECT_EQ(events.RowText(0, 0), "母の誕生日");
        EXPECT_EQ(events.RowText(1, 0), "𠮷野家の日");
        EXPECT_EQ(Calendar().m_userDays[0].note, "花を贈る");
        const CEventList& schedules = *view->m_scheduleList;
        ASSERT_EQ(schedules.RowCount(), 2);
        EXPECT_EQ(schedules.RowText(0, 1), "母の誕生日");
        EXPECT_EQ(schedules.RowText(1, 1), "歯医者");
        CloseWindow();
    }
}

// Every text a user may type, in a UTF-8 Schedule.Def, Usr.Def and 暦注.Def: the window's lists
// show each as it is, closing writes the schedule file back with the same bytes, and an edit
// that adds 🎂 to one entry changes only that entry's lines.
TEST_F(Utf8FilesTest, EveryTextIsShownAndWrittenBackAsItWas)
{
    host.today = {2009, 5, 1, 5};
    const std::vector<std::string> texts = {"誕生日🎂",    "家族👨‍👩‍👧",
                                            "𠮷野家",     "髙島屋",
                                            "葛󠄀飾", "Café·Müller·Niño",
                                            "생일",       "生日快乐",
                                            "Birthday",   "会議～①",
                                            "ｶﾚｰﾗｲｽ"};
    std::string usr, selected, schedule;
    for (const std::string& t : texts) {
        usr += t + " 2000 / 5/10 0\n{\n" + t + "の注\n}\n";
        selected += t + "日 子 丑 寅 卯 辰 巳 午 未 申 酉 戌 亥\n{\n" + t + "\n}\n";
        schedule += t + " 2009/05/10 1\n{\n" + t + "の本文\n}\n";
    }
    const std::string head = "; 自分で書いた注\n";
    bytesOf["Usr.Def"] = usr;
    bytesOf["暦注.Def"] = selected;
    bytesOf["Schedule.Def"] = head + schedule;
    OpenWindow({});
    Show(2009, 5, 10);
    const CEventList& events = *view->m_eventList;
    const CEventList& schedules = *view->m_scheduleList;
    std::vector<QString> eventRows, scheduleRows;
    for (int row = 0; row < events.RowCount(); ++row)
        eventRows.push_back(events.RowText(row, 0));
    for (int row = 0; row < schedules.RowCount(); ++row)
        scheduleRows.push_back(schedules.RowText(row, 1));
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_NE(std::find(eventRows.begin(), eventRows.end(), QString::fromStdString(t)), eventRows.end());
        EXPECT_EQ(std::count(scheduleRows.begin(), scheduleRows.end(), QString::fromStdString(t)), 1);
    }

    // An edit of the third entry adds 🎂 to its title: only its lines change.
    const int third =
        static_cast<int>(std::find(scheduleRows.begin(), scheduleRows.end(), "𠮷野家") - scheduleRows.begin());
    view->m_scheduleList->SetSelectionMark(third);
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([](CScheduleDlg& dialog) {
            dialog.Control<QLineEdit>(ids::kTitleField)->setText("𠮷野家🎂");
            dialog.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kEditSchedule));
    }
    std::string edited = head + schedule;
    const std::string old = "𠮷野家 2009/05/10 1\n{\n𠮷野家の本文\n}\n";
    edited.replace(edited.find(old), old.size(),
                   "𠮷野家🎂" + std::string(12, ' ') + "2009/05/10\t1\n{\n𠮷野家の本文\n}\n");
    EXPECT_EQ(folder.Read("Schedule.Def"), edited);
    CloseWindow();  // the write at the end changes nothing more
    EXPECT_EQ(folder.Read("Schedule.Def"), edited);
    EXPECT_EQ(folder.Read("Usr.Def"), usr);
}

}  // namespace

// A CP932 Schedule.Def handed a character it cannot hold: the window asks once whether the file
// is to become UTF-8. Yes keeps the file as it was and writes it as UTF-8 from then on; No
// stores nothing and leaves the text in the dialog.
#include "support/Appointments.h"
#include "support/WindowFixture.h"

#include <QMessageBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A comment, an entry with a byte that is not CP932 (a lead byte without its trail) in its body
// and a title column padded the old way.
const std::string kOriginal = Sjis("; 家族の予定\n会議  2009/06/22 2\n{\n資料") + "\x88" + Sjis("\n}\n");
const std::string kQuestion = "「🎂」はShift_JISのSchedule.Defに保存できません。Schedule.DefをUTF-8で保存しますか？";

class ScheduleQuestionTest : public WindowTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 15, 1};
        bytesOf["Schedule.Def"] = kOriginal;
        OpenWindow({});
        Show(2009, 6, 20);
    }

    CDayCtrl* CellOf(const DateTriple& date)
    {
        for (CDayCtrl* cell : view->m_dayCells) {
            if (DayNumber(cell->Date()) == DayNumber(date))
                return cell;
        }
        return nullptr;
    }

    // Creates an appointment on the 20th with the texts, answering the question; what the
    // message boxes said, and the title the dialog still held when it was asked.
    std::vector<QString> Create(const char* title, const char* body, QMessageBox::StandardButton answer)
    {
        std::vector<QString> said;
        ModalAnswer answers;
        answers
            .Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
                dialog.Control<QLineEdit>(ids::kTitleField)->setText(QString::fromUtf8(title));
                dialog.Control<QPlainTextEdit>(ids::kTextField)->setPlainText(QString::fromUtf8(body));
                dialog.accept();
            })
            .Then<QMessageBox>([&](QMessageBox& box) {
                said.push_back(box.text());
                box.button(answer)->click();
            });
        if (answer == QMessageBox::No) {
            answers.Then<CScheduleDlg>([&](CScheduleDlg& dialog) {
                said.push_back(dialog.Control<QLineEdit>(ids::kTitleField)->text());
                dialog.reject();
            });
        } else {
            answers.Then<QMessageBox>([&](QMessageBox& box) {
                said.push_back(box.text());
                box.accept();
            });
        }
        QTest::mouseClick(CellOf({2009, 6, 20}), Qt::RightButton);
        return said;
    }
};

TEST_F(ScheduleQuestionTest, NoStoresNothingAndKeepsTheText)
{
    EXPECT_EQ(Create("誕生日🎂", "", QMessageBox::No),
              (std::vector<QString>{QString::fromStdString(kQuestion), "誕生日🎂"}));
    EXPECT_EQ(Appointments().size(), 1u);
    EXPECT_EQ(folder.Read("Schedule.Def"), kOriginal);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Schedule.Def.bak")));
}

TEST_F(ScheduleQuestionTest, YesKeepsTheFileAsABackupAndWritesUtf8FromThenOn)
{
    const std::vector<QString> said = Create("誕生日🎂", "𠮷野家 葛󠄀飾", QMessageBox::Yes);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], QString::fromStdString(kQuestion));
    EXPECT_EQ(said[1],
              "Schedule.DefをUTF-8で保存しました。元のファイルはSchedule.Def.bakに残しました。"
              "Shift_JISとして読めないバイトを含む予定1件「2009/06/22 会議」は、読めない所を「�」にしました。");
    EXPECT_EQ(folder.Read("Schedule.Def.bak"), kOriginal);
    EXPECT_EQ(folder.Read("Schedule.Def"),
              "\xEF\xBB\xBF; 家族の予定\n会議  2009/06/22 2\n{\n資料\xEF\xBF\xBD\n}\n"
              "誕生日🎂            2009/06/20\t1\n{\n𠮷野家 葛󠄀飾\n}\n");
    ASSERT_EQ(Appointments().size(), 2u);
    EXPECT_EQ(Appointments()[1].name, "誕生日🎂");

    // From then on no question: the file holds every character.
    EXPECT_EQ(doc->Schedules().FileEncoding(), cp932::FileEncoding::Utf8WithBom);
    EXPECT_EQ(doc->Schedules().FirstUnheld({"👨‍👩‍👧", "", "1"}), "");
    EXPECT_EQ(ReadScheduleFile(doc->m_calendar, folder.Path("Schedule.Def")).encoding,
              cp932::FileEncoding::Utf8WithBom);
}

}  // namespace

// The 暦注 layer's file as the window reads it: only when the layer is turned on, and a file
// that cannot be read is told and leaves the layer off without ending the program.

#include "app/MainFrame.h"
#include "controls/EventList.h"
#include "resources/Ids.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"

#include <QMessageBox>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

class KoyomiFileTest : public WindowTest {
protected:
    void SetUp() override { host.today = {2009, 6, 15, 1}; }

    // The window as the program makes it: the selected-day file is left until it is shown.
    void OpenAsTheProgramDoes(const std::string& selected)
    {
        folder.Write("元号.Def", "");
        for (const char* name : {"祝日.Def", "暦日.Def", "Usr.Def", "Schedule.Def", "Tavrine.Ini"})
            folder.Write(name, "");
        folder.Write("暦注.Def", selected);
        host.programFolder = folder.Folder();
        doc = std::make_unique<CTavrineDoc>(ScheduleWriteBack::OnClose, SelectedDayFile::WhenShown);
        ASSERT_TRUE(ShowWindow());
    }

    QStringList EventRows() const
    {
        QStringList rows;
        for (int r = 0; r < view->m_eventList->RowCount(); ++r)
            rows << view->m_eventList->RowText(r, 0);
        return rows;
    }
};

TEST_F(KoyomiFileTest, TheFileIsReadWhenTheLayerIsTurnedOn)
{
    OpenAsTheProgramDoes("壊れた 行 です\n");  // a line the reader cannot take
    EXPECT_EQ(Calendar().m_selectedDayCount, 0);

    QString said;
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            said = box.text();
            box.accept();
        });
        ASSERT_TRUE(Commands().Route(ids::kShowKoyomi));
    }
    EXPECT_EQ(said, "暦注定義ファイルが開けません（1行目を読めません）");
    EXPECT_FALSE(frame->m_bKoyomi);
    EXPECT_FALSE(view->Options().koyomi);
    EXPECT_EQ(Calendar().m_selectedDayCount, 0);

    // Mended while the window runs: the next turn on reads it and shows its days at once.
    std::ifstream shipped(std::string(TAVRINE_DATA_DIR) + "暦注.Def", std::ios::binary);
    folder.WriteBytes("暦注.Def", {std::istreambuf_iterator<char>(shipped), {}});
    Show(2024, 1, 1);
    EXPECT_EQ(EventRows(), QStringList{});
    ASSERT_TRUE(Commands().Route(ids::kShowKoyomi));
    EXPECT_TRUE(frame->m_bKoyomi);
    EXPECT_EQ(EventRows(), (QStringList{"一粒万倍日", "天赦日", "甲子の日"}));
}

}  // namespace

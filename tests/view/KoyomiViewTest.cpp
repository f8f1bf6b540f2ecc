#include "controls/EventList.h"
#include "controls/MemoDlg.h"
#include "resources/Ids.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "view/LabelCtrl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

class KoyomiViewTest : public WindowTest {
protected:
    void SetUp() override { host.today = {2009, 6, 15, 1}; }

    // The window on the shipped selected days, the layer on or off.
    void OpenShipped(bool koyomi)
    {
        std::ifstream file(std::string(TAVRINE_DATA_DIR) + "暦注.Def", std::ios::binary);
        bytesOf["暦注.Def"] = {std::istreambuf_iterator<char>(file), {}};
        OpenWindow({.holidays = "元日 ( 1948 - 3000 ) / 1/1\n"},
                   koyomi ? "[Frame]\n40,40,0\n[Koyomi]\n1\n" : "[Frame]\n40,40,0\n");
    }

    QStringList EventRows() const
    {
        QStringList rows;
        for (int r = 0; r < view->m_eventList->RowCount(); ++r)
            rows << view->m_eventList->RowText(r, 0);
        return rows;
    }
};

// The toggle shows the day's 干支 in the old-date line, where the line's font leaves room for
// it; the line stays as it was without the layer, and without the room.
TEST_F(KoyomiViewTest, KanshiJoinsTheOldDateLineWhereItFits)
{
    OpenWindow({}, "[Frame]\n40,40,0\n[Koyomi]\n1\n");
    EXPECT_TRUE(view->Options().koyomi);
    Show(2009, 6, 23);  // a leap month: the longest line
    EXPECT_EQ(view->m_oldDate->Text(), " 旧 閏 5月 1日 大安 己亥");
    EXPECT_TRUE(view->m_oldDate->Fits(view->m_oldDate->Text()));

    ASSERT_TRUE(Commands().Route(ids::kShowKoyomi));
    EXPECT_FALSE(view->Options().koyomi);
    EXPECT_EQ(view->m_oldDate->Text(), " 旧 閏 5月 1日 大安");

    ASSERT_TRUE(Commands().Route(ids::kShowKoyomi));
    QFont large = view->m_oldDate->font();
    large.setPixelSize(16);
    view->m_oldDate->setFont(large);
    view->m_oldDate->resize(140, view->m_oldDate->height());
    Show(2009, 6, 21);
    EXPECT_EQ(view->m_oldDate->Text(), " 旧  5月29日 先負");  // no room: left out, nothing cut
    EXPECT_TRUE(view->m_oldDate->Fits(view->m_oldDate->Text()));
    EXPECT_FALSE(view->m_oldDate->Fits(view->m_oldDate->Text() + " 丁酉"));
}

// The day's selected days join its list in the almanac days' colour, whole, with their notes;
// off, the list is as it always was.
TEST_F(KoyomiViewTest, SelectedDaysJoinTheDaysList)
{
    OpenShipped(false);
    Show(2024, 1, 1);
    EXPECT_EQ(EventRows(), QStringList{"元日"});
    EXPECT_EQ(view->m_oldDate->Text(), " 旧 11月20日 赤口");

    ASSERT_TRUE(Commands().Route(ids::kShowKoyomi));  // shows at once, on the same day
    EXPECT_EQ(EventRows(), (QStringList{"元日", "一粒万倍日", "天赦日", "甲子の日"}));
    EXPECT_EQ(view->m_oldDate->Text(), " 旧 11月20日 赤口 甲子");
    CEventList& events = *view->m_eventList;
    for (int r = 1; r < events.RowCount(); ++r) {
        EXPECT_EQ(events.RowTextColour(r), QColor(0, 0, 0)) << r;
        EXPECT_TRUE(events.topLevelItem(r)->toolTip(0).isEmpty()) << r;  // shown whole, not elided
    }

    events.SetSelectionMark(2);
    QString title, memo;
    {
        ModalAnswer answers;
        answers.Then<CMemoDlg>([&](CMemoDlg& dialog) {
            title = dialog.Control<QLineEdit>(ids::kTitleField)->text();
            memo = dialog.Control<QPlainTextEdit>(ids::kTextField)->toPlainText();
            dialog.reject();
        });
        events.OnDoubleClick(2);
    }
    EXPECT_EQ(title, "天赦日");
    EXPECT_FALSE(memo.isEmpty());
}

// Week mode marks 天赦日 and 一粒万倍日 below the text and says them; off, no mark.
TEST_F(KoyomiViewTest, WeekCellsMarkTheDaysToBeginThings)
{
    host.today = {2024, 1, 1, 1};
    OpenShipped(true);
    ASSERT_TRUE(Commands().Route(ids::kModeWeek));
    const auto& cells = view->m_weekCells;
    EXPECT_EQ(cells[0]->Mark(), "万");  // 2023-12-31
    EXPECT_EQ(cells[1]->Mark(), "天");  // 2024-01-01, also 一粒万倍日
    EXPECT_EQ(cells[2]->Mark(), "");
    EXPECT_TRUE(cells[1]->accessibleName().endsWith(" 天赦日 一粒万倍日"));
    EXPECT_TRUE(cells[1]->Fits(cells[1]->Text(), cells[1]->Mark()));

    ASSERT_TRUE(Commands().Route(ids::kShowKoyomi));
    for (const CLabelCtrl* cell : cells)
        EXPECT_EQ(cell->Mark(), "");
    EXPECT_EQ(cells[1]->accessibleName(), "1月1日 月曜日 今日 元日 赤口");
}

}  // namespace

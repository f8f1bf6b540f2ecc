#include "controls/EventList.h"
#include "resources/Ids.h"
#include "support/WindowFixture.h"
#include "view/LabelCtrl.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class KoyomiViewTest : public WindowTest {
protected:
    void SetUp() override { host.today = {2009, 6, 15, 1}; }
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
    large.setPixelSize(20);
    view->m_oldDate->setFont(large);
    Show(2009, 6, 21);
    EXPECT_EQ(view->m_oldDate->Text(), " 旧  5月29日 先負");  // no room: left out, nothing cut
    EXPECT_TRUE(view->m_oldDate->Fits(view->m_oldDate->Text()));
    EXPECT_FALSE(view->m_oldDate->Fits(view->m_oldDate->Text() + " 丁酉"));
}

}  // namespace

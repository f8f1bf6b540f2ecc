// The grid's days that lie outside 1600–2999 (the first and last month's neighbours): a right
// click there is refused with a message, as a past day is, and opens no dialog.

#include "controls/DayCtrl.h"
#include "controls/ScheduleDlg.h"
#include "support/DateText.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"

#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EdgeOfTheYearsTest : public WindowTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 15, 1};
        OpenWindow({});
    }

    // The grid's cell of a date.
    CDayCtrl* CellOf(const DateTriple& date)
    {
        for (CDayCtrl* cell : view->m_dayCells) {
            if (DayNumber(cell->Date()) == DayNumber(date))
                return cell;
        }
        return nullptr;
    }
};

TEST_F(EdgeOfTheYearsTest, ADayOutsideTheYearsIsRefusedAsAPastDayIs)
{
    const struct {
        DateTriple shown, clicked;
    } cases[] = {
        {{2999, 12, 31}, {3000, 1, 3}},
        {{2999, 12, 31}, {3000, 1, 1}},
        {{1600, 1, 1}, {1599, 12, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateText(c.clicked));
        Show(c.shown.year, c.shown.month, c.shown.day);
        CDayCtrl* cell = CellOf(c.clicked);
        ASSERT_NE(cell, nullptr);
        QString said;
        {
            ModalAnswer answers;  // a schedule dialog instead fails it
            answers.Then<QMessageBox>([&](QMessageBox& box) {
                said = box.text();
                box.accept();
            });
            QTest::mouseClick(cell, Qt::RightButton);
        }
        EXPECT_EQ(said, "1600年から2999年までの日付にしか予定を登録できません。");
        EXPECT_EQ(Appointments().size(), 0u);
    }

    // The last day itself takes an appointment.
    Show(2999, 12, 31);
    QString caption;
    {
        ModalAnswer answers;
        answers.Then<CScheduleDlg>([&](CScheduleDlg& shown) {
            caption = shown.windowTitle();
            shown.reject();
        });
        QTest::mouseClick(CellOf({2999, 12, 31}), Qt::RightButton);
    }
    EXPECT_EQ(caption.left(11), "2999/12/31(");
}

}  // namespace

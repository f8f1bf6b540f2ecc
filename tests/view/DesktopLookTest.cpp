#include "platform/LayoutFonts.h"
#include "resources/Ids.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

// The window at the desktop's own font, whatever it is: in every mode, and resized half as large
// again and to a narrow shape, every text fits; the menu bar and the toolbars show all they hold.
// The suite runs it at the default font; the look test runs it again under Xvfb at the larger
// fonts a desktop sets.
class DesktopLookTest : public WindowTest {
protected:
    void ExpectNothingHidden(const char* where)
    {
        SCOPED_TRACE(where);
        for (QToolButton* more : frame->findChildren<QToolButton*>()) {
            const QString name = more->objectName();
            if (name == QLatin1String("qt_menubar_ext_button") || name == QLatin1String("qt_toolbar_ext_button")) {
                EXPECT_FALSE(more->isVisibleTo(frame.get())) << name.toStdString();
            }
        }
        for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
            if (!bar->isVisibleTo(frame.get()))
                continue;
            for (QAction* action : bar->actions()) {
                const QWidget* button = bar->widgetForAction(action);
                EXPECT_TRUE(button && button->isVisibleTo(bar) && bar->rect().contains(button->geometry()))
                    << action->text().toStdString();
            }
        }
    }

    // The room the mode's view has now, grown to a size.
    void Resize(const QSize& room)
    {
        frame->resize(frame->size() + room - view->parentWidget()->size());
        QApplication::processEvents();
    }
};

TEST_F(DesktopLookTest, EveryTextFitsAtTheDesktopsFont)
{
    host.today = {2026, 12, 18, 5};
    // A schedule row of the next month ("1/ 2"), and a long old date (閏).
    OpenWindow({.user = "記念日 2000 / 1/2 2\n"});
    const struct {
        int command;
        const char* name;
    } modes[] = {{ids::kModeFull, "full"}, {ids::kModeMonth, "month"}, {ids::kModeWeek, "week"}};
    for (const auto& mode : modes) {
        if (Commands().IsEnabled(mode.command)) {
            ASSERT_TRUE(Commands().Route(mode.command));
        }
        QApplication::processEvents();
        const QSize own = view->parentWidget()->size();
        ExpectEveryTextFits(mode.name);
        ExpectNothingHidden(mode.name);
        Resize(own * 3 / 2);
        ExpectEveryTextFits((std::string(mode.name) + ", half as large again").c_str());
        Resize({own.width(), own.height() * 2});
        ExpectEveryTextFits((std::string(mode.name) + ", narrow").c_str());
        Resize(own);
    }
    ASSERT_TRUE(Commands().Route(ids::kModeFull));
    Show(2009, 6, 23);  // a leap month: the old date's longest line
    ExpectEveryTextFits("leap month");
    // The toolbar faces grow with the view.
    const QToolBar* months = frame->m_wndMonthBar;
    EXPECT_EQ(months->iconSize().height(), LayoutMetricsInUse().Face(ButtonFace::Month).height);
}

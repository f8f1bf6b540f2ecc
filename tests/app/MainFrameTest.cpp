/*
 * Drives a real CMainFrame against a fake host and a settings file in a temporary folder, and
 * checks its start position, layout, menus, shortcuts, toolbars and what it saves. A test usually
 * writes Tavrine.Ini through Open, acts on the frame by menu actions, keys or SetDisplayMode, then
 * destroys it and reads the file back. Commands are routed through the targets set on Commands(),
 * so a test that wants to see them puts a Recorder there beside the frame.
 */
#include "app/MainFrame.h"

#include "definitions/TavrineDoc.h"
#include "platform/LayoutFonts.h"
#include "resources/Ids.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"
#include "view/TavrineView.h"
#include "viewmodel/ViewLayout.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The host must know the temporary folder before a frame is built, hence the assignment in the
// constructor. The destructor empties the command targets because they are plain pointers to
// objects local to the test, which are gone by then.
class MainFrameTest : public testing::Test {
protected:
    MainFrameTest() { host.programFolder = folder.Folder(); }
    ~MainFrameTest() override { Commands().SetTargets({}); }

    // The file has to be written first: the frame's constructor already reads it, as
    // SettingsEndingAtTheSectionAreFatal shows.
    std::unique_ptr<CMainFrame> Open(const std::string& ini)
    {
        folder.WriteBytes("Tavrine.Ini", ini);
        return Open();
    }
    // Leaves the settings file as it is, so a second call in a test starts from what the previous
    // frame saved.
    std::unique_ptr<CMainFrame> Open()
    {
        auto frame = std::make_unique<CMainFrame>();
        Commands().SetTargets({frame.get()});
        frame->ApplyDisplayMode();
        return frame;
    }

    // Flattens the popups into one list in menu order. Popup titles are left out, and a separator
    // shows up as "".
    static QStringList MenuTitles(CMainFrame& frame)
    {
        QStringList titles;
        for (QAction* popup : frame.menuBar()->actions()) {
            for (QAction* item : popup->menu()->actions())
                titles << item->text();
        }
        return titles;
    }

    FakeHost host;
    TempFolder folder;
};

// The client area holds exactly the menu bar, the mode's toolbars with all their buttons and the
// mode's part of the view: no band beside or below it, nothing cut.
void ExpectFitsContent(CMainFrame& frame, int mode)
{
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::processEvents();
    // The expected size is computed from the metrics in use, not written as pixels, so the check
    // does not depend on the fonts of the machine.
    const QSize area = ToQSize(LayOutView(LayoutMetricsInUse(), mode).area);
    const QRect content = frame.centralWidget()->geometry();
    EXPECT_EQ(content.size(), area) << "mode " << mode;
    EXPECT_EQ(frame.width(), area.width()) << "mode " << mode;
    QToolBar* top = mode == 0 ? frame.m_wndFullBar : frame.m_wndModeBar;
    // QRect::bottom() is the last row inside the rectangle, so touching neighbours differ by one:
    // a bar with top 0 and height 20 has bottom 19, and the next one starts at 20.
    EXPECT_EQ(frame.menuBar()->geometry().bottom() + 1, top->geometry().top()) << "mode " << mode;
    EXPECT_EQ(top->geometry().bottom() + 1, content.top()) << "mode " << mode;
    // In full mode the month bar closes the window at the bottom; in the other modes the view
    // itself does.
    const int bottom = mode == 0 ? frame.m_wndMonthBar->geometry().bottom() : content.bottom();
    if (mode == 0) {
        EXPECT_EQ(content.bottom() + 1, frame.m_wndMonthBar->geometry().top());
    }
    EXPECT_EQ(bottom + 1, frame.height()) << "mode " << mode;
    for (QToolBar* bar : {top, frame.m_wndMonthBar}) {
        if (!bar->isVisible())
            continue;
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            // QToolBar hides buttons it has no room for, so visibility is checked as well as
            // position.
            EXPECT_TRUE(button->isVisible() && bar->rect().contains(button->geometry()))
                << "mode " << mode << ": button " << action->text().toStdString();
        }
    }
}

TEST_F(MainFrameTest, NewSettingsFileGetsTheDefaultsAndIsSavedAtTheEnd)
{
    auto frame = Open();
    EXPECT_EQ(folder.Read("Tavrine.Ini"), "");
    EXPECT_EQ(frame->m_nDisplayMode, 0);
    EXPECT_EQ(frame->frameGeometry().topLeft(), QPoint(300, 200));
    ExpectFitsContent(*frame, 0);
    frame->close();
    frame.reset();
    // Compares from "[Frame]" on, so whatever the file holds before that section does not matter.
    // If the section were missing, substr would get npos and throw, which also fails the test.
    EXPECT_EQ(folder.Read("Tavrine.Ini").substr(folder.Read("Tavrine.Ini").find("[Frame]")), "[Frame]\n300,200,0\n\n");
}

TEST_F(MainFrameTest, CompactModeFromTheFile)
{
    auto frame = Open("[Frame]\n-5,40,1\n");
    EXPECT_EQ(frame->m_nDisplayMode, 1);
    // The negative left coordinate discards the whole position: top becomes 0 although 40 was
    // usable. The mode from the same line is still kept.
    EXPECT_EQ(frame->frameGeometry().topLeft(), QPoint(0, 0));
    ExpectFitsContent(*frame, 1);
    // Only the mode toolbar, and a menu without the date moves but with the modes and their keys.
    EXPECT_FALSE(frame->m_wndFullBar->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->m_wndModeBar->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->m_wndMonthBar->isVisibleTo(frame.get()));
    const QStringList items = MenuTitles(*frame);
    EXPECT_EQ(items, (QStringList{"フルモード(&F)\tCtrl+1", "月間モード(&M)\tCtrl+2", "週間表示モード(&W)\tCtrl+3",
                                  "暦注を表示(&K)", "通知(&A)", "", "新しい予定(&S)...\tEnter", "印刷(&P)...\tCtrl+P",
                                  "", "Tavrineの終了(&X)", "ヘルプ(&H)", "バージョン情報(&A)..."}));
}

// The menu items of a command.
std::vector<QAction*> CommandItems(const std::vector<QMenu*>& menus, int command)
{
    // An action carries its command id as its data. Callers take the first match with at(0), which
    // throws when the command is not in the menu, so a lost item fails the test.
    std::vector<QAction*> found;
    for (QMenu* menu : menus) {
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == command)
                found.push_back(action);
        }
    }
    return found;
}

// The 暦注 toggle: a checked item in both menus that follows the frame's state, kept in the
// settings file; off unless the file says otherwise.
TEST_F(MainFrameTest, KoyomiToggleIsCheckedInBothMenusAndKept)
{
    auto items = [](const std::vector<QMenu*>& menus) { return CommandItems(menus, ids::kShowKoyomi); };
    auto frame = Open("[Frame]\n40,50,0\n");
    EXPECT_FALSE(frame->m_bKoyomi);
    const std::vector<QAction*> toggles = {items(frame->m_menuFull).at(0), items(frame->m_menuCompact).at(0)};
    for (QAction* toggle : toggles) {
        EXPECT_EQ(toggle->text(), "暦注を表示(&K)");
        EXPECT_TRUE(toggle->isCheckable());
        EXPECT_FALSE(toggle->isChecked());
    }
    // Records each signal, so the final comparison also shows that bringing the other menu's item
    // into line does not emit a second one.
    std::vector<bool> told;
    QObject::connect(frame.get(), &CMainFrame::KoyomiChanged, [&told](bool shown) { told.push_back(shown); });
    toggles[0]->trigger();  // from the full menu on, from the compact one off, and on again
    EXPECT_TRUE(frame->m_bKoyomi);
    EXPECT_TRUE(toggles[1]->isChecked());
    toggles[1]->trigger();
    EXPECT_FALSE(frame->m_bKoyomi);
    EXPECT_FALSE(toggles[0]->isChecked());
    toggles[0]->trigger();
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
    frame->close();
    Commands().SetTargets({});  // the frame is gone
    frame.reset();
    const std::string saved = folder.Read("Tavrine.Ini");
    EXPECT_EQ(saved.substr(saved.find("[Frame]")), "[Frame]\n40,50,0\n\n[Koyomi]\n1\n\n");

    // Opened without new contents, so the state must come from the file just saved.
    frame = Open();
    EXPECT_TRUE(frame->m_bKoyomi);
    EXPECT_TRUE(items(frame->m_menuFull).at(0)->isChecked());
}

// The 通知 toggle: on unless the file says otherwise, written only while off.
TEST_F(MainFrameTest, NotifyToggleIsCheckedInBothMenusAndKeptWhenOff)
{
    // No [Notify] section here, so the toggle starts from its default, on.
    auto frame = Open("[Frame]\n40,50,0\n");
    EXPECT_TRUE(frame->m_bNotify);
    const std::vector<QAction*> toggles = {CommandItems(frame->m_menuFull, ids::kNotify).at(0),
                                           CommandItems(frame->m_menuCompact, ids::kNotify).at(0)};
    for (QAction* toggle : toggles) {
        EXPECT_EQ(toggle->text(), "通知(&A)");
        EXPECT_TRUE(toggle->isCheckable());
        EXPECT_TRUE(toggle->isChecked());
    }
    std::vector<bool> told;
    QObject::connect(frame.get(), &CMainFrame::NotifyChanged, [&told](bool on) { told.push_back(on); });
    toggles[1]->trigger();
    EXPECT_FALSE(frame->m_bNotify);
    EXPECT_FALSE(toggles[0]->isChecked());
    // The two toggles are independent: switching the notice leaves 暦注 at its default, off.
    EXPECT_FALSE(frame->m_bKoyomi);
    frame->close();
    Commands().SetTargets({});
    frame.reset();
    const std::string saved = folder.Read("Tavrine.Ini");
    EXPECT_EQ(saved.substr(saved.find("[Frame]")), "[Frame]\n40,50,0\n\n[Notify]\n0\n\n");
    EXPECT_EQ(told, (std::vector<bool>{false}));

    frame = Open();
    EXPECT_FALSE(frame->m_bNotify);
    EXPECT_FALSE(CommandItems(frame->m_menuFull, ids::kNotify).at(0)->isChecked());
    // Switching the notice back on must remove the [Notify] section, not store a 1 in it.
    CommandItems(frame->m_menuFull, ids::kNotify).at(0)->trigger();
    frame->close();
    Commands().SetTargets({});
    frame.reset();
    EXPECT_EQ(folder.Read("Tavrine.Ini").find("[Notify]"), std::string::npos);
}

// One coordinate off the screen is enough: 100 would fit, yet the frame starts at 0,0.
TEST_F(MainFrameTest, PositionOutsideTheScreenStartsAtTheCorner)
{
    auto frame = Open("[Frame]\n50000,100,0\n");
    EXPECT_EQ(frame->frameGeometry().topLeft(), QPoint(0, 0));
}

TEST_F(MainFrameTest, SettingsEndingAtTheSectionAreFatal)
{
    // The section line is there but no values follow, unlike an absent file, which gives the
    // defaults.
    folder.WriteBytes("Tavrine.Ini", "[Frame]\n");
    try {
        // Built directly because the constructor is expected to throw; FAIL is reached only if it
        // does not.
        CMainFrame frame;
        FAIL() << "opened";
    } catch (const FatalCalled& fatal) {
        EXPECT_EQ(fatal.message, "初期化ファイルエラー");
    }
}

TEST_F(MainFrameTest, ModeSwitchesKeepTheBottomRightCorner)
{
    auto frame = Open("[Frame]\n400,300,0\n");
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Taken once the window is exposed, and in frameGeometry, so that it includes the window's
    // border and title.
    const QPoint corner = frame->frameGeometry().bottomRight();
    for (int mode : {1, 0, 1, 2, 1, 2, 0}) {
        EXPECT_EQ(frame->SetDisplayMode(mode), mode);
        ExpectFitsContent(*frame, mode);
        EXPECT_EQ(frame->frameGeometry().bottomRight(), corner) << "mode " << mode;
        EXPECT_EQ(frame->m_wndMonthBar->isVisibleTo(frame.get()), mode == 0);
    }
    // The sequence ends in mode 0, where it began. With the same size and the same bottom right
    // corner, the top left must be back at the position from the file.
    EXPECT_EQ(frame->frameGeometry().topLeft(), QPoint(400, 300));
    EXPECT_TRUE(MenuTitles(*frame).contains("直接指定(&D)"));
    // There is no close() here, yet the file must be up to date. The blank line after the values
    // was not in the input, so it shows that the file was rewritten.
    frame.reset();
    const std::string ini = folder.Read("Tavrine.Ini");
    EXPECT_EQ(ini.substr(ini.find("[Frame]")), "[Frame]\n400,300,0\n\n");
}

// A command target that counts the commands it gets.
class Recorder : public CommandTarget {
public:
    // Handles just these two commands; other tests rely on the rest having no handler here. The
    // handlers capture this, so the object must stay in place while it is a target.
    Recorder()
    {
        OnCommand(ids::kNextDay, [this] { ++nextDay; });
        OnCommand(ids::kToday, [this] { ++today; });
    }
    int nextDay = 0;
    int today = 0;
};

TEST_F(MainFrameTest, AcceleratorsWorkWhicheverControlHasTheFocus)
{
    auto frame = Open();
    Recorder view;
    Commands().SetTargets({&view, frame.get()});
    // A list uses Right and Home itself and a label does not, so the pair shows that the shortcuts
    // win over a control's own keys.
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* list = new QListWidget;
    list->addItems({"a", "b", "c"});
    auto* label = new QLabel("label");
    label->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(list);
    layout->addWidget(label);
    frame->setCentralWidget(central);
    frame->show();
    // Waits for the window to be active, not merely exposed, because shortcuts work only in the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    for (QWidget* target : {static_cast<QWidget*>(list), static_cast<QWidget*>(label)}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Right);
        QTest::keyClick(target, Qt::Key_Home);
    }
    // Two controls with one press of each key: both counts are 2.
    EXPECT_EQ(view.nextDay, 2);
    EXPECT_EQ(view.today, 2);
    // A key whose command nobody handles goes on to the control.
    list->setCurrentRow(0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    // Row 2 is the last of the three, so End did reach the list.
    EXPECT_EQ(list->currentRow(), 2);
}

TEST_F(MainFrameTest, ToolbarsAreFixedAndIssueCommands)
{
    auto frame = Open();
    Recorder view;
    Commands().SetTargets({&view, frame.get()});
    for (QToolBar* bar : {frame->m_wndFullBar, frame->m_wndModeBar, frame->m_wndMonthBar}) {
        EXPECT_FALSE(bar->isMovable());
        EXPECT_FALSE(bar->isFloatable());
    }
    // The order follows kFullButtons: index 0 is kToday and index 1 is kNextYear.
    const QList<QAction*> actions = frame->m_wndFullBar->actions();
    ASSERT_EQ(actions.size(), 6);
    // The tooltip is the part after the line break in the command's string.
    EXPECT_EQ(actions[0]->toolTip(), "今日の日付に戻る");
    // A button is enabled when a target handles its command, and Recorder handles kToday.
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());  // next year: no handler yet
    actions[0]->trigger();
    EXPECT_EQ(view.today, 1);
    EXPECT_EQ(frame->m_wndMonthBar->actions().size(), 12);
}

// QMainWindow by default answers a right click on a toolbar with a menu for hiding the bars; these
// bars must stay.
TEST_F(MainFrameTest, ARightClickOnAToolbarOpensNothing)
{
    auto frame = Open();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    for (QToolBar* bar : {frame->m_wndFullBar, frame->m_wndMonthBar}) {
        QWidget* popup = nullptr;
        // Queued before the click because a menu opened by it could block sendEvent in its own
        // event loop. The timer would fire inside that loop, note the popup and close it, so the
        // test fails instead of hanging. Without a menu it fires in processEvents and finds
        // nothing.
        QTimer::singleShot(0, [&] {  // a menu would wait here for an answer
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), bar->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(bar, &click);
        QApplication::processEvents();
        EXPECT_EQ(popup, nullptr) << bar->objectName().toStdString();
    }
}

}  // namespace

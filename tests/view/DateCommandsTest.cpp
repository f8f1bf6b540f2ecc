// The view's date commands on the whole window: the navigation table, the three date dialogs,
// the schedule list's edit and delete, the day-change timer, help and the startup entry.

#include "app/AboutDlg.h"
#include "app/SettingsFile.h"
#include "controls/DayCtrl.h"
#include "controls/DirectDateDlg.h"
#include "controls/EraConvertDlg.h"
#include "controls/EventList.h"
#include "controls/IndirectDateDlg.h"
#include "controls/SettingsDlg.h"
#include "platform/HelpWindow.h"
#include "platform/QtHost.h"
#include "resources/Ids.h"
#include "resources/Menus.h"
#include "support/DateText.h"
#include "support/DesktopEntry.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "view/LabelCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Written around a clock at 15 June 2009: one appointment today, one tomorrow and a user day on
// the 17th. Midnight to the 16th makes the first appointment past, midnight to the 17th the
// second. The user day has a row in the schedule list but does not count in Appointments().
const DefinitionTexts kFiles = {
    .user = "記念日 2000 / 6/17 1\n",
    .schedule = "会議 2009/06/15 1\n{\n資料\n}\n旅行 2009/06/16 1\n",
};

// Cyan marks the displayed day and yellow marks today, as the midnight test shows when the two
// differ.
const QColor kCyan(180, 255, 255), kYellow(255, 255, 180);

// click() runs the button's handlers before it returns, so a caller can check the fields a
// conversion filled on the very next line.
void Click(TemplateDialog& dialog, int id)
{
    dialog.Control<QPushButton>(id)->click();
}

// Types text key by key, as a keyboard or an input method delivers it.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The key code says nothing; the line edit inserts the text the event carries. That is how
        // characters without a key of their own, such as 日, can be sent.
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Fails the test when modal windows are still open after a while, and closes them, so that an
// unexpected message box inside an answer ends the test instead of blocking it.
class ModalWatchdog {
public:
    // The timer fires from whatever event loop is running, including the nested one of the modal
    // window that blocks the test.
    explicit ModalWatchdog(int ms = 10000)
    {
        m_timer.callOnTimeout([this] { Expire(); });
        m_timer.start(ms);
    }

private:
    // Closes one window per call and starts the timer again at 10 ms, so windows stacked under the
    // first are closed in turn. The failure is reported once, with the title of the first window
    // found. After the first expiry the short interval stays, so a modal window opened later is
    // closed almost at once.
    void Expire()
    {
        if (QWidget* window = QApplication::activeModalWidget()) {
            if (!m_failed)
                ADD_FAILURE() << "a modal window stayed open: " << window->windowTitle().toStdString();
            m_failed = true;
            window->close();
        }
        m_timer.start(10);
    }

    QTimer m_timer;
    bool m_failed = false;
};

// Opens the whole window on kFiles with the clock at 15 June 2009. Dialog commands go through
// RunDialog, which queues the answer before the command blocks; day changes go through a changed
// host.today followed by RunTimerUntil, because the window learns of a new day only from its
// timer.
class DateCommandsTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Set before the window opens, since the document reads today while it loads.
        host.today = {2009, 6, 15, 1};
        OpenWindow(kFiles);
    }

    std::string Displayed() { return DateText(DisplayedDate()); }

    // The schedule list as "day title" rows.
    std::vector<std::string> ScheduleRows()
    {
        std::vector<std::string> rows;
        // Column 0 is the day with a blank in front and column 1 the title, so a row reads " 15
        // 会議".
        for (int r = 0; r < view->m_scheduleList->RowCount(); ++r)
            rows.push_back(
                (view->m_scheduleList->RowText(r, 0) + " " + view->m_scheduleList->RowText(r, 1)).toStdString());
        return rows;
    }

    // Runs a command whose dialog D the answer closes; returns the text of the message box
    // that follows when one is expected, and fails on any other modal window after it.
    template <class D>
    QString RunDialog(int command, std::function<void(D&)> answer, bool messageFollows = false)
    {
        QString said;
        // Declared outside the inner block so that it still watches after the answers are gone,
        // until the method returns.
        std::optional<NoModal> quiet;
        ModalWatchdog watchdog;
        {
            ModalAnswer answers;
            answers.Then<D>([&](D& dialog) {
                answer(dialog);
                // Only after the answer has run: made any earlier, it would count the expected
                // dialog itself as an unwanted window.
                if (!messageFollows)
                    quiet.emplace();
            });
            if (messageFollows)
                answers.Then<QMessageBox>([&](QMessageBox& box) {
                    said = box.text();
                    box.accept();
                });
            // Returns only when the dialog has closed, so everything that answers it has to be
            // queued by now.
            EXPECT_TRUE(Commands().Route(command));
        }
        return said;
    }

    // Lets the real timer run until the day change it should notice has shown.
    void RunTimerUntil(const std::function<bool()>& changed)
    {
        // The timer runs only during this wait. Stopping it afterwards keeps the day from changing
        // between a test's later checks.
        view->m_timer->start();
        EXPECT_TRUE(QTest::qWaitFor(changed, 5000));
        view->m_timer->stop();
    }
};

// A dialog made without a parent and a message box open centred over the calendar, wherever
// it has been moved.
TEST_F(DateCommandsTest, DialogsAndMessagesOpenOverTheCalendar)
{
    // Away from where the window opened, so that a dialog placed at a fixed spot or in the middle
    // of the screen would not pass.
    frame->move(430, 260);
    // Lets the move take effect before the frame's centre is read.
    QApplication::processEvents();
    const QPoint centre = frame->frameGeometry().center();
    QPoint about, message;
    // Both belong to the calendar, so that a compositor that places windows itself puts them over it.
    const QWindow* aboutParent = nullptr;
    const QWindow* messageParent = nullptr;
    {
        ModalAnswer answers;
        answers.Then<CAboutDlg>([&](CAboutDlg& dialog) {
            about = dialog.frameGeometry().center();
            // Read while the dialog is open, as its window handle goes with it. Only the pointer
            // is compared later.
            aboutParent = dialog.windowHandle()->transientParent();
            dialog.accept();
        });
        // Has no parent, so its place and its transient parent must come from the program's own
        // handling of dialogs.
        CAboutDlg dialog;
        dialog.DoModal();
    }
    {
        ModalAnswer answers;
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            message = box.frameGeometry().center();
            messageParent = box.windowHandle()->transientParent();
            box.accept();
        });
        ShowMessage("OK");
    }
    // manhattanLength adds the two distances: 3 across and 3 down still passes, 4 and 3 does not.
    EXPECT_LE((about - centre).manhattanLength(), 6);  // rounding, a message box's own layout
    EXPECT_LE((message - centre).manhattanLength(), 6);
    EXPECT_EQ(aboutParent, frame->windowHandle());
    EXPECT_EQ(messageParent, frame->windowHandle());
}

TEST_F(DateCommandsTest, NavigationCommandsStopAtTheCalendarsEnds)
{
    // Month and year steps shorten the day to fit: 31 January goes to 28 February, and 29 February
    // 2008 to 28 February 2007. The month commands keep the year and shorten the day likewise, so
    // 30 March 2009 gives 28 February. A step that would leave 1600 to 2999 is dropped whole, not
    // cut short: a week on from 2999-12-30 stays there and does not stop at the 31st.
    const struct {
        DateTriple from;
        int command;
        const char* to;
    } cases[] = {
        {{2009, 12, 31}, ids::kNextDay, "2010-1-1"},       {{2008, 3, 1}, ids::kPreviousDay, "2008-2-29"},
        {{2009, 12, 28}, ids::kNextWeek, "2010-1-4"},      {{2009, 1, 31}, ids::kNextMonth, "2009-2-28"},
        {{2008, 2, 29}, ids::kPreviousYear, "2007-2-28"},  {{2009, 3, 30}, ids::kShowJanuary + 1, "2009-2-28"},
        {{1600, 1, 1}, ids::kPreviousDay, "1600-1-1"},     {{1600, 1, 6}, ids::kPreviousWeek, "1600-1-6"},
        {{1600, 1, 31}, ids::kPreviousMonth, "1600-1-31"}, {{1600, 12, 31}, ids::kPreviousYear, "1600-12-31"},
        {{2999, 12, 31}, ids::kNextDay, "2999-12-31"},     {{2999, 12, 30}, ids::kNextWeek, "2999-12-30"},
        {{2999, 12, 1}, ids::kNextMonth, "2999-12-1"},     {{2999, 1, 1}, ids::kNextYear, "2999-1-1"},
    };
    for (const auto& c : cases) {
        Show(c.from.year, c.from.month, c.from.day);
        // A step that is dropped at the ends still counts as handled, so Route returns true for it
        // too.
        ASSERT_TRUE(Commands().Route(c.command));
        EXPECT_EQ(Displayed(), c.to) << c.command;
        // Exactly one cell is cyan, so the mark of the day before the move must have been taken
        // away.
        EXPECT_EQ(CellsWithBackground(kCyan), std::vector<int>{DisplayedDate().day}) << c.command;
    }
}

TEST_F(DateCommandsTest, KeysMoveTheDisplayedDate)
{
    frame->activateWindow();
    // Keys reach the commands only in the active window, and activation comes later through the
    // event loop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    Show(2009, 1, 31);
    // Each key starts from where the last one left the date. Page Down shortens 31 January to 28
    // February, and Page Up then gives 28 January: the 31 is not remembered. Home goes to today,
    // 15 June.
    const struct {
        Qt::Key key;
        const char* to;
    } presses[] = {
        {Qt::Key_Right, "2009-2-1"}, {Qt::Key_Left, "2009-1-31"},     {Qt::Key_Down, "2009-2-7"},
        {Qt::Key_Up, "2009-1-31"},   {Qt::Key_PageDown, "2009-2-28"}, {Qt::Key_PageUp, "2009-1-28"},
        {Qt::Key_Home, "2009-6-15"},
    };
    for (const auto& press : presses) {
        // Sent to a day cell and not to the frame, so the keys must also work while a child window
        // receives them.
        QTest::keyClick(view->m_dayCells[10], press.key);
        EXPECT_EQ(Displayed(), press.to) << press.key;
    }
}

// A key of the table that nothing handles would be swallowed for nothing.
TEST_F(DateCommandsTest, EveryKeyOfTheTableHasAHandler)
{
    for (const Accelerator& accelerator : AcceleratorTable())
        EXPECT_TRUE(Commands().IsHandled(accelerator.command)) << accelerator.key << " " << accelerator.command;
}

TEST_F(DateCommandsTest, CompactModesStayOnToday)
{
    std::vector<int> commands = {ids::kNextYear,      ids::kPreviousYear, ids::kNextMonth,
                                 ids::kPreviousMonth, ids::kNextDay,      ids::kPreviousDay,
                                 ids::kNextWeek,      ids::kPreviousWeek, ids::kToday};
    // Relies on the twelve month commands having consecutive ids, as does kShowJanuary + 1 for
    // February above.
    for (int month = ids::kShowJanuary; month <= ids::kShowDecember; ++month)
        commands.push_back(month);
    for (int mode : {ids::kModeMonth, ids::kModeWeek}) {
        ASSERT_TRUE(Commands().Route(mode));
        for (int command : commands) {
            // In the compact modes the commands are still accepted; they just leave the date
            // alone.
            ASSERT_TRUE(Commands().Route(command));
            EXPECT_EQ(Displayed(), "2009-6-15") << mode << " " << command;
        }
    }
}

TEST_F(DateCommandsTest, DirectMove)
{
    Show(2010, 3, 15);
    // The fields open with the displayed date, and blanks around a number are accepted, as " 1"
    // and "8 " show.
    RunDialog<CDirectDateDlg>(ids::kDirectDate, [](CDirectDateDlg& dialog) {
        EXPECT_EQ(dialog.Control<QLineEdit>(ids::kYearField)->text(), "2010");
        EXPECT_EQ(dialog.Control<QLineEdit>(ids::kMonthField)->text(), "3");
        EXPECT_EQ(dialog.Control<QLineEdit>(ids::kDayField)->text(), "15");
        dialog.Control<QLineEdit>(ids::kYearField)->setText("1989");
        dialog.Control<QLineEdit>(ids::kMonthField)->setText(" 1");
        dialog.Control<QLineEdit>(ids::kDayField)->setText("8 ");
        Click(dialog, ids::kOk);
    });
    EXPECT_EQ(Displayed(), "1989-1-8");
    // The era goes by the displayed day, not by the month: 8 January 1989 is 平成 1, while the day
    // before, in the same month, is 昭和64.
    EXPECT_EQ(view->m_yearAndMonth->Text(), " 1989 / 平成 1年 1月");

    // A date that does not exist: the dialog says why and stays open with the text; a month
    // that does not exist too. Then Cancel: no move.
    const struct {
        const char* month;
        const char* day;
        const char* said;
        int focus;
    } refused[] = {
        {"2", "30", "2010年2月30日という日はありません。2月は28日までです。", ids::kDayField},
        {"13", "1", "13月という月はありません。月は1から12です。", ids::kMonthField},
    };
    // The three answers follow one dialog through a refusal: fill and press OK, read the message,
    // then look at the same dialog again before cancelling.
    for (const auto& r : refused) {
        QString said, kept;
        bool focused = false;
        {
            ModalAnswer answers;
            answers
                .Then<CDirectDateDlg>([&](CDirectDateDlg& dialog) {
                    // 2010 is no leap year, hence the 28 days in the message.
                    dialog.Control<QLineEdit>(ids::kYearField)->setText("2010");
                    dialog.Control<QLineEdit>(ids::kMonthField)->setText(r.month);
                    dialog.Control<QLineEdit>(ids::kDayField)->setText(r.day);
                    Click(dialog, ids::kOk);
                })
                .Then<QMessageBox>([&](QMessageBox& box) {
                    said = box.text();
                    box.accept();
                })
                .Then<CDirectDateDlg>([&](CDirectDateDlg& dialog) {
                    kept = dialog.Control<QLineEdit>(ids::kMonthField)->text() + "/" +
                           dialog.Control<QLineEdit>(ids::kDayField)->text();
                    // The focus goes to the field at fault: the day for 30 February, but the month
                    // for month 13, although its day 1 is valid.
                    focused = dialog.focusWidget() == dialog.ControlWidget(r.focus);
                    Click(dialog, ids::kCancel);
                });
            ASSERT_TRUE(Commands().Route(ids::kDirectDate));
        }
        EXPECT_EQ(said, r.said);
        EXPECT_EQ(kept, QString(r.month) + "/" + r.day);
        EXPECT_TRUE(focused) << r.month;
        // Still the date of the first move; neither the refused entry nor the Cancel touched it.
        EXPECT_EQ(Displayed(), "1989-1-8");
    }
    // Beyond the calendar's years: as any key that would leave them, nothing and no message.
    RunDialog<CDirectDateDlg>(ids::kDirectDate, [](CDirectDateDlg& dialog) {
        // Month and day keep the values the dialog opened with, so this asks for 8 January 3000.
        // RunDialog fails the test if a message box follows.
        dialog.Control<QLineEdit>(ids::kYearField)->setText("3000");
        Click(dialog, ids::kOk);
    });
    EXPECT_EQ(Displayed(), "1989-1-8");
    RunDialog<CDirectDateDlg>(ids::kDirectDate, [](CDirectDateDlg& dialog) {
        // A date the calendar could show, so only the Cancel keeps it from moving.
        dialog.Control<QLineEdit>(ids::kYearField)->setText("2000");
        Click(dialog, ids::kCancel);
    });
    EXPECT_EQ(Displayed(), "1989-1-8");
}

TEST_F(DateCommandsTest, DirectMoveReportsTheFirstBadFieldInExchangeOrder)
{
    Show(2010, 3, 15);
    std::vector<QString> messages;
    std::vector<int> focused;
    auto message = [&](QMessageBox& box) {
        messages.push_back(box.text());
        box.accept();
    };
    auto focus = [&](CDirectDateDlg& dialog) {
        // Turns the focused control back into its id; 0 stands for any control but the year and
        // month fields, so a wrong focus shows up in the comparison below.
        const QWidget* widget = dialog.focusWidget();
        focused.push_back(widget == dialog.ControlWidget(ids::kYearField)    ? ids::kYearField
                          : widget == dialog.ControlWidget(ids::kMonthField) ? ids::kMonthField
                                                                             : 0);
    };
    {
        ModalAnswer answers;
        answers
            .Then<CDirectDateDlg>([](CDirectDateDlg& dialog) {
                // The month and day are still the valid ones the dialog opened with, so the year
                // is the only bad field and gets the focus.
                dialog.Control<QLineEdit>(ids::kYearField)->setText("20x0");
                Click(dialog, ids::kOk);
            })
            .Then<QMessageBox>(message)
            .Then<CDirectDateDlg>([&](CDirectDateDlg& dialog) {
                focus(dialog);
                // The year is left at "20x0", so two fields are bad now. The focus then goes to
                // the month, which shows that the month is read before the year.
                dialog.Control<QLineEdit>(ids::kMonthField)->setText("三");
                Click(dialog, ids::kOk);
            })
            .Then<QMessageBox>(message)
            .Then<CDirectDateDlg>([&](CDirectDateDlg& dialog) {
                focus(dialog);
                dialog.reject();
            });
        ASSERT_TRUE(Commands().Route(ids::kDirectDate));
    }
    // Both fields get the same message: a number with a letter in it and a Japanese numeral are
    // equally not integers.
    EXPECT_EQ(messages, std::vector<QString>(2, "整数を入力してください。"));
    EXPECT_EQ(focused, (std::vector<int>{ids::kYearField, ids::kMonthField}));
    EXPECT_EQ(Displayed(), "2010-3-15");
}

TEST_F(DateCommandsTest, IndirectMoveByChosenAndTypedUnits)
{
    // The amount may have a sign and blanks around it: -2 with 日後 goes two days back, and " +3 "
    // with 週後 goes 21 days on, from 15 March to 5 April. The unit must match exactly: "日後 " with
    // its trailing blank is refused. A result beyond 2999 is no error, so that case expects the
    // old date and no message.
    const struct {
        const char* amount;
        const char* unit;
        bool typed;
        const char* to;  // nullptr: refused with a message
    } cases[] = {
        {"1", "月前", false, "2010-2-15"},
        {"-2", "日後", true, "2010-3-13"},
        {"0", "年後", false, "2010-3-15"},
        {" +3 ", "週後", false, "2010-4-5"},
        {"1000", "年後", false, "2010-3-15"},  // beyond 2999: refused, the date stays
        {"1", "", true, nullptr},
        {"1", "日", true, nullptr},
        {"1", "日後 ", true, nullptr},
        {"1", "週", true, nullptr},  // typing is not completed to an offered unit
    };
    for (const auto& c : cases) {
        Show(2010, 3, 15);
        QString said, kept;
        {
            ModalAnswer answers;
            answers.Then<CIndirectDateDlg>([&](CIndirectDateDlg& dialog) {
                // The dialog opens afresh for each case, with amount 0 and no unit, and keeps
                // nothing of the move before.
                EXPECT_EQ(dialog.Control<QLineEdit>(ids::kAmountField)->text(), "0");
                auto* units = dialog.Control<QComboBox>(ids::kUnitBox);
                EXPECT_EQ(units->currentText(), "");
                ASSERT_EQ(units->count(), 8);
                dialog.Control<QLineEdit>(ids::kAmountField)->setText(c.amount);
                if (c.typed) {
                    // Emptied first so that the typed characters make up the whole text.
                    units->setEditText("");
                    units->setFocus();
                    // Typed key by key because completion in an editable combo box reacts to keys;
                    // setting the text would pass it by. A completed "週" would turn into an
                    // offered unit and be accepted.
                    Type(units->lineEdit(), QString::fromUtf8(c.unit));
                } else {
                    units->setCurrentIndex(units->findText(QString::fromUtf8(c.unit)));
                }
                Click(dialog, ids::kOk);
            });
            // Queued behind the dialog's first answer and before Route, since the message and the
            // reopened dialog both come while Route is still running.
            if (!c.to) {
                // The dialog says why and stays open with the text as typed.
                answers
                    .Then<QMessageBox>([&](QMessageBox& box) {
                        said = box.text();
                        box.accept();
                    })
                    .Then<CIndirectDateDlg>([&](CIndirectDateDlg& dialog) {
                        kept = dialog.Control<QComboBox>(ids::kUnitBox)->currentText();
                        Click(dialog, ids::kCancel);
                    });
            }
            EXPECT_TRUE(Commands().Route(ids::kIndirectDate));
        }
        // Refused input and a result out of range both leave 15 March; the checks below tell a
        // refusal by its message.
        EXPECT_EQ(Displayed(), c.to ? c.to : "2010-3-15") << c.amount << c.unit;
        if (c.to)
            continue;
        EXPECT_EQ(kept, QString::fromUtf8(c.unit));
        const QString units = "日前、日後、週前、週後、月前、月後、年前、年後";
        // An empty unit gets a plain request to choose one. Any other text is quoted as typed,
        // with its trailing blank, and both messages list the eight units.
        EXPECT_EQ(said, *c.unit ? "「" + QString::fromUtf8(c.unit) + "」は単位ではありません。" + units +
                                      "のどれかを選んでください。"
                                : "単位を選んでください（" + units + "）。")
            << c.unit;
    }
}

// Opens the window on an era table in place of kFiles. Its SetUp replaces the base class's and
// does not call it, so the schedule and user day of the other tests are not there.
class EraConvertTest : public DateCommandsTest {
protected:
    void SetUp() override
    {
        host.today = {2009, 6, 15, 1};
        // Each date is the last day before the era begins: 1989-1-7 still converts as 昭和64, and
        // 1926-12-25 is the first day of 昭和. The newest era comes first, so index 1 in the box is
        // 昭和.
        OpenWindow({.eras = "平成 1989/01/07\n昭和 1926/12/24\n大正 1912/07/29\n明治 1868/01/24\n"});
    }

    static QString Western(CEraConvertDlg& dialog) { return dialog.Control<QLineEdit>(ids::kWesternDateField)->text(); }
    static QString Era(CEraConvertDlg& dialog) { return dialog.Control<QLineEdit>(ids::kEraDateField)->text(); }
    static QComboBox& Eras(CEraConvertDlg& dialog) { return *dialog.Control<QComboBox>(ids::kEraBox); }
};

TEST_F(EraConvertTest, ConvertsBothWaysAndMovesToTheLastConversion)
{
    Show(2010, 5, 1);
    RunDialog<CEraConvertDlg>(ids::kEraConvert, [](CEraConvertDlg& dialog) {
        EXPECT_EQ(Eras(dialog).count(), 4);
        EXPECT_EQ(Eras(dialog).currentText(), "平成");
        EXPECT_EQ(Western(dialog), "2010年 5月 1日");
        EXPECT_EQ(Era(dialog), "22年 5月 1日");
        // To the Western calendar the chosen era counts: 昭和 1 is 1926, so year 64 is 1925 + 64 =
        // 1989.
        Eras(dialog).setCurrentIndex(1);
        dialog.Control<QLineEdit>(ids::kEraDateField)->setText("64年1月7日");
        Click(dialog, ids::kToWesternButton);
        EXPECT_EQ(Western(dialog), "1989年 1月 7日");
        EXPECT_EQ(Eras(dialog).currentText(), "昭和");
        // OK moves to the date last converted, here 7 January 1989.
        Click(dialog, ids::kOk);
    });
    EXPECT_EQ(Displayed(), "1989-1-7");
    EXPECT_EQ(view->m_yearAndMonth->Text(), " 1989 / 昭和64年 1月");

    RunDialog<CEraConvertDlg>(ids::kEraConvert, [](CEraConvertDlg& dialog) {
        // The box opens on the era of the displayed date, not on the newest one.
        EXPECT_EQ(Eras(dialog).currentText(), "昭和");
        dialog.Control<QLineEdit>(ids::kWesternDateField)->setText("1926年12月25日");
        Click(dialog, ids::kToEraButton);
        // Numbers are padded to two places with a blank, so year 1 gives " 1年".
        EXPECT_EQ(Era(dialog), " 1年12月25日");
        EXPECT_EQ(Eras(dialog).currentText(), "昭和");
        // Typed and not converted: the move takes the last conversion.
        dialog.Control<QLineEdit>(ids::kWesternDateField)->setText("2000年1月1日");
        Click(dialog, ids::kOk);
    });
    EXPECT_EQ(Displayed(), "1926-12-25");

    RunDialog<CEraConvertDlg>(ids::kEraConvert, [](CEraConvertDlg& dialog) {
        // No conversion is made in this dialog at all, so OK stays on the date it was opened with.
        dialog.Control<QLineEdit>(ids::kWesternDateField)->setText("2000年1月1日");
        Click(dialog, ids::kOk);
    });
    EXPECT_EQ(Displayed(), "1926-12-25");
}

TEST_F(EraConvertTest, UnreadableFieldsKeepTheirValues)
{
    // Opens the dialog with 平成 22, month 5, day 1. These are the values that stay wherever a field
    // gives no number.
    Show(2010, 5, 1);
    RunDialog<CEraConvertDlg>(ids::kEraConvert, [](CEraConvertDlg& dialog) {
        // Changes only the era; the numbers 22, 5 and 1 stay.
        Eras(dialog).setCurrentIndex(1);
        dialog.Control<QLineEdit>(ids::kEraDateField)->setText("平成二十年");  // nothing read: 22, 5, 1
        Click(dialog, ids::kToWesternButton);
        // 昭和 22 is 1925 + 22 = 1947, with the month and day the dialog opened with.
        EXPECT_EQ(Western(dialog), "1947年 5月 1日");
        dialog.Control<QLineEdit>(ids::kEraDateField)->setText("２０年６月３日");  // full-width digits
        Click(dialog, ids::kToWesternButton);
        EXPECT_EQ(Western(dialog), "1945年 6月 3日");
        // Brings the kept numbers back to 22, 5 and 1, so that the next entry shows which of them
        // it replaces.
        dialog.Control<QLineEdit>(ids::kEraDateField)->setText("22年5月1日");
        Click(dialog, ids::kToWesternButton);
        dialog.Control<QLineEdit>(ids::kEraDateField)->setText("30年六月");  // the era year only
        Click(dialog, ids::kToWesternButton);
        // Reading stops at 六, which is not a digit: the year becomes 1925 + 30 = 1955, while month
        // 5 and day 1 stay.
        EXPECT_EQ(Western(dialog), "1955年 5月 1日");
        dialog.Control<QLineEdit>(ids::kWesternDateField)->setText(" 1912年 7月 30日");  // blanks before numbers
        Click(dialog, ids::kToEraButton);
        // 30 July 1912 is the first day of 大正, one day after the date in the era table, so it is
        // year 1.
        EXPECT_EQ(Era(dialog), " 1年 7月30日");
        EXPECT_EQ(Eras(dialog).currentText(), "大正");
        dialog.Control<QLineEdit>(ids::kWesternDateField)->setText("1912年13月1日");  // not checked here
        Click(dialog, ids::kToEraButton);
        Click(dialog, ids::kOk);
    });
    EXPECT_EQ(Displayed(), "2010-5-1");  // refused by the calendar
    RunDialog<CEraConvertDlg>(ids::kEraConvert, [](CEraConvertDlg& dialog) {
        // A valid date, converted, yet Cancel drops the conversion as well as the move.
        dialog.Control<QLineEdit>(ids::kWesternDateField)->setText("1900年1月1日");
        Click(dialog, ids::kToEraButton);
        Click(dialog, ids::kCancel);
    });
    EXPECT_EQ(Displayed(), "2010-5-1");
}

TEST_F(DateCommandsTest, EditAndDeleteActOnTheSelectedAppointment)
{
    Show(2009, 6, 15);
    // The list mixes appointments and user days in order of date, so row 2 is the user day and the
    // rows before it are appointments.
    ASSERT_EQ(ScheduleRows(), (std::vector<std::string>{" 15 会議", " 16 旅行", " 17 記念日"}));
    // Nothing is selected yet, and without a selection there is nothing to edit.
    EXPECT_FALSE(Commands().IsEnabled(ids::kEditSchedule));
    view->m_scheduleList->SetSelectionMark(2);  // a user day has no edit or delete
    EXPECT_FALSE(Commands().IsEnabled(ids::kEditSchedule));
    EXPECT_FALSE(Commands().IsEnabled(ids::kDeleteSchedule));
    view->m_scheduleList->SetSelectionMark(1);
    EXPECT_TRUE(Commands().IsEnabled(ids::kEditSchedule));
    EXPECT_TRUE(Commands().IsEnabled(ids::kDeleteSchedule));

    RunDialog<CScheduleDlg>(ids::kEditSchedule, [](CScheduleDlg& dialog) {
        EXPECT_EQ(dialog.Control<QLineEdit>(ids::kTitleField)->text(), "旅行");
        dialog.Control<QLineEdit>(ids::kTitleField)->setText("出張");
        dialog.accept();
    });
    // The date was not edited, so the row keeps its place; only the title changes.
    EXPECT_EQ(ScheduleRows(), (std::vector<std::string>{" 15 会議", " 16 出張", " 17 記念日"}));

    view->m_scheduleList->SetSelectionMark(0);
    {
        ModalAnswer answers;  // the command asks, as the Delete key does
        answers.Then<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        ASSERT_TRUE(Commands().Route(ids::kDeleteSchedule));
    }
    EXPECT_EQ(ScheduleRows(), (std::vector<std::string>{" 16 出張", " 17 記念日"}));
    // One appointment is left although two rows are shown: the user day is not an appointment.
    EXPECT_EQ(Appointments().size(), 1u);
    EXPECT_FALSE(Commands().IsEnabled(ids::kDeleteSchedule));  // the refill left no selection
}

TEST_F(DateCommandsTest, AtMidnightInFullModeTheDateStaysAndPastEntriesGo)
{
    Show(2009, 6, 15);
    // Moves only the clock the program asks; the window still shows the 15th as today until its
    // timer runs.
    host.today = {2009, 6, 16, 2};
    RunTimerUntil([&] { return Appointments().size() == 1; });
    EXPECT_EQ(Displayed(), "2009-6-15");
    // Today's mark moves to the 16th while the displayed day stays on the 15th, so the two colours
    // are now in different cells.
    EXPECT_EQ(CellsWithBackground(kYellow), std::vector<int>{16});
    EXPECT_EQ(CellsWithBackground(kCyan), std::vector<int>{15});
    ASSERT_EQ(Appointments().size(), 1u);
    EXPECT_EQ(Appointments()[0].name, "旅行");
    // Schedule.Def holds Shift_JIS, so the title has to be converted before its bytes can be
    // found. The past entry is gone from the file too, not just from the list.
    EXPECT_EQ(folder.Read("Schedule.Def").find(Sjis("会議")), std::string::npos);
    EXPECT_NE(folder.Read("Schedule.Def").find(Sjis("旅行")), std::string::npos);
    EXPECT_EQ(ScheduleRows(), (std::vector<std::string>{" 16 旅行", " 17 記念日"}));
}

TEST_F(DateCommandsTest, AtMidnightInCompactModesTheDisplayFollows)
{
    ASSERT_TRUE(Commands().Route(ids::kModeMonth));
    host.today = {2009, 6, 16, 2};
    // In the month mode the displayed date itself moves on, so it can serve as the sign that the
    // day change has come.
    RunTimerUntil([&] { return Displayed() == "2009-6-16"; });
    EXPECT_EQ(ScheduleRows(), (std::vector<std::string>{" 16 旅行", " 17 記念日"}));

    ASSERT_TRUE(Commands().Route(ids::kModeWeek));
    // A second midnight, now in the week mode and on the same window. It makes the appointment of
    // the 16th past.
    host.today = {2009, 6, 17, 3};
    RunTimerUntil([&] { return Displayed() == "2009-6-17"; });
    EXPECT_EQ(Appointments().size(), 0u);
    EXPECT_EQ(folder.Read("Schedule.Def").find(Sjis("旅行")), std::string::npos);
    // The user day stays: only appointments are removed as they pass.
    EXPECT_EQ(ScheduleRows(), (std::vector<std::string>{" 17 記念日"}));
    // 17 June 2009 is a Wednesday, place 3 in a week counted from Sunday as 0.
    EXPECT_TRUE(view->m_weekCells[3]->Text().startsWith("17"));
}

TEST_F(DateCommandsTest, TheDayChangeWaitsForAnOpenDialog)
{
    Show(2009, 6, 15);
    view->m_scheduleList->SetSelectionMark(1);
    int todayWhileOpen = 0, countWhileOpen = 0;
    RunDialog<CScheduleDlg>(ids::kEditSchedule, [&](CScheduleDlg& dialog) {
        host.today = {2009, 6, 16, 2};
        // Started inside the answer, so it ticks in the dialog's own event loop. It is left
        // running and stopped by RunTimerUntil below.
        view->m_timer->start();
        QTest::qWait(350);
        // Stored and compared after the dialog has closed: the day must still be the 15th and both
        // appointments present, although the clock already says the 16th.
        todayWhileOpen = Calendar().m_todayDay;
        countWhileOpen = static_cast<int>(Appointments().size());
        dialog.Control<QLineEdit>(ids::kTitleField)->setText("出張");
        dialog.accept();
    });
    EXPECT_EQ(todayWhileOpen, 15);
    EXPECT_EQ(countWhileOpen, 2);
    // Once the dialog is gone the waiting day change takes place and removes 会議. The edited
    // appointment is dated the 16th, so it stays, with its new title.
    RunTimerUntil([&] { return Appointments().size() == 1; });
    ASSERT_EQ(Appointments().size(), 1u);
    EXPECT_EQ(Appointments()[0].name, "出張");
    EXPECT_EQ(Appointments()[0].date.day, 16);
    EXPECT_NE(folder.Read("Schedule.Def").find(Sjis("出張")), std::string::npos);
    EXPECT_EQ(ScheduleRows(), (std::vector<std::string>{" 16 出張", " 17 記念日"}));
}

TEST_F(DateCommandsTest, AClockOutsideTheYearsChangesNothingUntilItIsBack)
{
    ASSERT_TRUE(Commands().Route(ids::kModeMonth));
    // One day past each end of the calendar's years, 1600 to 2999.
    for (const LocalDate& clock : {LocalDate{3000, 1, 1, 3}, LocalDate{1599, 12, 31, 0}}) {
        SCOPED_TRACE(clock.year);
        host.today = clock;
        view->m_timer->start();
        QTest::qWait(350);
        view->m_timer->stop();
        // The Today command too goes to the day kept, not to the clock's.
        ASSERT_TRUE(Commands().Route(ids::kToday));
        EXPECT_EQ(Displayed(), "2009-6-15");
        EXPECT_EQ(Calendar().m_todayYear, 2009);
        EXPECT_EQ(view->m_yearAndMonth->Text(), " 2009 / 平成21年 6月");
        EXPECT_EQ(ScheduleRows(), (std::vector<std::string>{" 15 会議", " 16 旅行", " 17 記念日"}));
        // The schedule dialog's checks take the day kept, not the clock.
        EXPECT_EQ(doc->Schedules().CannotCreate(DisplayedDate()), nullptr);
        // In the year 3000 every appointment would be past; the entry still in the file shows that
        // nothing was cleared out on the strength of such a clock.
        EXPECT_NE(folder.Read("Schedule.Def").find(Sjis("会議")), std::string::npos);
    }
    // Back within the years, the clock is one day past the kept day, and the usual day change
    // follows.
    host.today = {2009, 6, 16, 2};
    RunTimerUntil([&] { return Displayed() == "2009-6-16"; });
    EXPECT_EQ(ScheduleRows(), (std::vector<std::string>{" 16 旅行", " 17 記念日"}));
}

// Midnight after the document read today and before the view first showed it: the view
// has no today of its own, so the timer still makes that day change.
class MidnightAtStartTest : public WindowTest {};

TEST_F(MidnightAtStartTest, TheDayChangeStillComes)
{
    const struct {
        int mode;
        const char* displayed;  // after the day change
    } cases[] = {{ModeFull, "2009-6-15"}, {ModeMonth, "2009-6-16"}, {ModeWeek, "2009-6-16"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode);
        // Set back for each mode, because the window opened before it has moved the clock on.
        host.today = {2009, 6, 15, 1};
        // The function runs between the document's loading and the view's first display, so the
        // document has the 15th while the clock says the 16th.
        OpenWindow(kFiles, FormatSettings({0, 0, k.mode}), [&] { host.today = {2009, 6, 16, 2}; });
        EXPECT_EQ(Calendar().m_todayDay, 15);
        view->m_timer->start();
        // Waits for both the new day and the removal of the past appointment, so the checks below
        // see the change finished.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Calendar().m_todayDay == 16 && Appointments().size() == 1; }, 5000));
        view->m_timer->stop();
        // The full mode keeps its displayed day; the month and week modes follow today, as they do
        // at any other midnight.
        EXPECT_EQ(DateText(DisplayedDate()), k.displayed);
        EXPECT_EQ(folder.Read("Schedule.Def").find(Sjis("会議")), std::string::npos);
        // Each mode needs a window of its own, since the case is about what happens while one
        // opens.
        CloseWindow();
    }
}

// The help window, if one is open.
HelpWindow* OpenHelpWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Other kinds of window give null from qobject_cast, and a help window that is hidden does
        // not count as open.
        if (auto* help = qobject_cast<HelpWindow*>(window); help && help->isVisible())
            return help;
    }
    return nullptr;
}

// The page beside the program goes to the desktop's opener (xdg-open); where there is none, or
// it finds nothing that opens a page, the program's own window shows the page with its images
// and links.
TEST_F(DateCommandsTest, HelpOpensThePageBesideTheProgram)
{
    ScopedEnvironment environment;
    const std::string bin = folder.Path("bin");
    fs::create_directory(bin);
    // The test's own folder is the whole search path, so an xdg-open installed on the machine is
    // not found. The script can do without PATH: it names /bin/sh in full, and printf is built
    // into the usual shells.
    environment.Set("PATH", bin.c_str());
    const std::string opener = bin + "/xdg-open";
    const auto writeOpener = [&](int exitCode) {
        folder.WriteBytes("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + folder.Path("opened") + "'\nexit " +
                                              std::to_string(exitCode) + "\n");
        // A newly written file is not executable, and the program could not start it.
        fs::permissions(opener, fs::perms::owner_all);
    };
    // Empty as long as the opener has not run, so waits can test for it without the file having to
    // exist.
    const auto handedOn = [&] { return fs::exists(folder.Path("opened")) ? folder.Read("opened") : std::string(); };
    writeOpener(0);
    {
        // No Help folder: a message gives the page's path, and nothing is started.
        ModalAnswer answers;
        QString said;
        answers.Then<QMessageBox>([&](QMessageBox& box) {
            said = box.text();
            box.accept();
        });
        // The opener is in place already; had it been started here, "opened" would hold two lines
        // and not one at the exact comparison below.
        ASSERT_TRUE(Commands().Route(ids::kHelp));
        EXPECT_EQ(said.toStdString(), "ヘルプのページを開けません: " + folder.Path("Help/index.html"));
    }
    fs::create_directory(folder.Path("Help"));
    folder.WriteBytes("Help/index.html",
                      "<html><head><title>ヘルプの目次</title></head><body><h1>目次</h1>"
                      "<p><img src=\"face.png\"> <a href=\"keys.html\">キー</a></p></body></html>\n");
    folder.WriteBytes("Help/keys.html", "<html><head><title>キーの一覧</title></head><body>矢印キー</body></html>\n");
    // Size and colour are chosen to be recognised again: the window must show 6 by 4 pixels of
    // red, which PNG keeps exactly.
    QImage face(6, 4, QImage::Format_RGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(QString::fromStdString(folder.Path("Help/face.png"))));
    const QUrl page = QUrl::fromLocalFile(QString::fromStdString(folder.Path("Help/index.html")));

    // The desktop opens it: no window of our own.
    ASSERT_TRUE(Commands().Route(ids::kHelp));
    // The opener is a separate process and may write its line after Route has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !handedOn().empty(); }, 5000));
    EXPECT_EQ(handedOn(), page.toEncoded().toStdString() + "\n");
    // Waits out the whole second, since a window of our own would appear only after the opener's
    // result is known.
    EXPECT_FALSE(QTest::qWaitFor([] { return OpenHelpWindow() != nullptr; }, 1000));

    const struct {
        const char* desktop;
        int opener;  // its exit code; -1: no xdg-open
    } cases[] = {{"xdg-open finds nothing that opens a page", 3}, {"no xdg-open on PATH", -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.desktop);
        // Starts each case with an empty record, so that the lines counted below are its own.
        fs::remove(folder.Path("opened"));
        if (k.opener < 0)
            fs::remove(opener);
        else
            writeOpener(k.opener);
        ASSERT_TRUE(Commands().Route(ids::kHelp));
        ASSERT_TRUE(QTest::qWaitFor([] { return OpenHelpWindow() != nullptr; }, 5000));
        // With exit code 3 the opener was given the page and then failed; without an opener there
        // was nobody to record it. The window must appear either way.
        EXPECT_EQ(handedOn().empty(), k.opener < 0);
        HelpWindow* help = OpenHelpWindow();
        QTextBrowser* browser = help->Browser();
        EXPECT_EQ(browser->source(), page);
        EXPECT_EQ(help->windowTitle(), "ヘルプの目次");
        EXPECT_TRUE(browser->toPlainText().contains("目次"));
        // The page names the image by file name alone, so finding it shows that names are resolved
        // against the page's folder.
        const QImage shown =
            browser->document()->resource(QTextDocument::ImageResource, QUrl("face.png")).value<QImage>();
        EXPECT_EQ(shown.size(), face.size());
        EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));

        // The link, from the keyboard; Alt+Left goes back.
        browser->setFocus();
        // Tab goes to the page's first link and Return follows it, without the mouse.
        QTest::keyClick(browser, Qt::Key_Tab);
        QTest::keyClick(browser, Qt::Key_Return);
        EXPECT_EQ(help->windowTitle(), "キーの一覧");
        EXPECT_TRUE(browser->toPlainText().contains("矢印キー"));
        QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(help->windowTitle(), "ヘルプの目次");

        // Asked again, the one window comes forward; Esc closes it.
        ASSERT_TRUE(Commands().Route(ids::kHelp));
        // A second request tries the opener again and does not go straight to the window, so the
        // address is recorded twice.
        const std::string twice = (page.toEncoded() + "\n" + page.toEncoded() + "\n").toStdString();
        if (k.opener >= 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return handedOn() == twice; }, 5000));
        }
        // Gives a second window time to appear before the count.
        QTest::qWait(200);
        int windows = 0;
        // Counts hidden help windows as well, so a spare one that is merely not shown would be
        // noticed.
        for (QWidget* window : QApplication::topLevelWidgets())
            windows += qobject_cast<HelpWindow*>(window) != nullptr;
        EXPECT_EQ(windows, 1);
        // Turns null when the window is destroyed, so the wait below tells a window that is really
        // gone from one that is only hidden.
        QPointer<HelpWindow> closed(help);
        QTest::keyClick(browser, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 2000));
    }
}

TEST_F(DateCommandsTest, StartupRegistrationWritesOneEntryOnlyWhenTicked)
{
    ScopedEnvironment environment;
    // Sends the autostart folder, which lies under this directory, into the test's own folder and
    // away from the settings of whoever runs the test.
    environment.Set("XDG_CONFIG_HOME", folder.Path("config").c_str());
    const fs::path autostart = folder.Path("config/autostart");
    // Makes the answer for one dialog. Both arguments are captured by value, since the function
    // returned is called after this one has ended.
    auto answer = [](bool tick, int button) {
        return [tick, button](CSettingsDlg& dialog) {
            EXPECT_FALSE(dialog.Control<QCheckBox>(ids::kStartupBox)->isChecked());  // always starts unticked
            if (tick)
                dialog.Control<QCheckBox>(ids::kStartupBox)->click();
            Click(dialog, button);
        };
    };
    RunDialog<CSettingsDlg>(ids::kStartupRegistration, answer(false, ids::kOk));
    RunDialog<CSettingsDlg>(ids::kStartupRegistration, answer(true, ids::kCancel));
    // Neither OK without the tick nor the tick with Cancel may leave anything, not even an empty
    // folder.
    EXPECT_FALSE(fs::exists(autostart));

    RunDialog<CSettingsDlg>(ids::kStartupRegistration, answer(true, ids::kOk));
    RunDialog<CSettingsDlg>(ids::kStartupRegistration, answer(true, ids::kOk));
    // Registered twice, the entry is written over under the same name and no second one appears.
    ASSERT_EQ(std::distance(fs::directory_iterator(autostart), fs::directory_iterator()), 1);
    const ExecLine exec = ParseExecKey(folder.Read("config/autostart/Tavrine.desktop"));
    EXPECT_EQ(exec.error, "");
    ASSERT_EQ(exec.argv.size(), 1u);
    // /proc/self/exe leads to the running program, here the test itself. equivalent compares the
    // files and not the spelling of their paths, so a link on the way does not matter.
    EXPECT_TRUE(fs::equivalent(exec.argv[0], "/proc/self/exe"));  // the program itself

    // Unticked later: the entry stays.
    RunDialog<CSettingsDlg>(ids::kStartupRegistration, answer(false, ids::kOk));
    EXPECT_TRUE(fs::exists(autostart / "Tavrine.desktop"));
}

}  // namespace

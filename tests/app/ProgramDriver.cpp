// Test-only: linked with the program's own main (app/main.cpp) into tavrine-driven. Once the
// window is up it prints "ready"; then it carries out the action its arguments name through
// the window, as a user would, prints "done" when the action's handlers have returned, and
// waits to be killed.
//   create TITLE BODY WEEKS        right click on today's cell; the schedule dialog: texts, OK
//   edit OLD TITLE BODY WEEKS      select the upcoming row titled OLD; its menu: 編集; texts, OK
//   delete OLD                     select the upcoming row titled OLD; its menu: 削除
// Arguments are UTF-8; "\n" in a body is a line break. Every message box the program shows,
// from the start on, is printed as "message TEXT" and answered with OK (a question with Yes).

#include "controls/DayCtrl.h"
#include "controls/EventList.h"
#include "controls/ScheduleDlg.h"
#include "resources/Ids.h"
#include "view/TavrineView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kPollMs = 20;
constexpr int kGiveUpMs = 120000;  // never outlive a harness that forgot to kill

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

[[noreturn]] void Fail(const QString& why)
{
    std::fprintf(stderr, "driver: %s\n", why.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(5);  // without writing anything
}

// Runs step every few milliseconds, inside whatever event loop runs, until it returns true.
void WhenReady(const std::function<bool()>& step)
{
    QTimer::singleShot(kPollMs, qApp, [step] {
        if (!step())
            WhenReady(step);
    });
}

// Answers the schedule dialog with the texts and OK.
void AnswerScheduleDialog(const QString& title, const QString& body, const QString& weeks)
{
    WhenReady([=] {
        auto* dialog = qobject_cast<CScheduleDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return false;
        dialog->Control<QLineEdit>(ids::kTitleField)->setText(title);
        dialog->Control<QPlainTextEdit>(ids::kTextField)
            ->setPlainText(QString(body).replace(QLatin1String("\\n"), "\n"));
        dialog->Control<QComboBox>(ids::kWeeksBox)->setCurrentText(weeks);
        QTest::keyClick(dialog, Qt::Key_Return);
        return true;
    });
}

// Chooses an item of the context menu that is open, by keyboard.
void ChooseMenuItem(const QString& text)
{
    WhenReady([=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return true;
            }
        }
        Fail("no menu item " + text);
    });
}

void ClickScheduleRow(CTavrineView& view, const QString& title, Qt::MouseButton button)
{
    CEventList& list = *view.m_scheduleList;
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.RowText(row, 1) == title) {
            const QPoint at = list.visualItemRect(list.topLevelItem(row)).center();
            QTest::mouseClick(list.viewport(), button, {}, at);
            return;
        }
    }
    Fail("no upcoming row titled " + title);
}

void Act(CTavrineView& view)
{
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString action = args.value(0);
    if (action == "create" && args.size() == 4) {
        AnswerScheduleDialog(args[1], args[2], args[3]);
        const QDate today = QDate::currentDate();
        for (CDayCtrl* cell : view.m_dayCells) {
            const DateTriple& date = cell->Date();
            if (date.year == today.year() && date.month == today.month() && date.day == today.day()) {
                QTest::mouseClick(cell, Qt::RightButton);
                return Say("done");
            }
        }
        Fail("no cell for today");
    } else if (action == "edit" && args.size() == 5) {
        ClickScheduleRow(view, args[1], Qt::LeftButton);
        ChooseMenuItem(QStringLiteral("編集(&E)"));
        AnswerScheduleDialog(args[2], args[3], args[4]);
        ClickScheduleRow(view, args[1], Qt::RightButton);
        return Say("done");
    } else if (action == "delete" && args.size() == 2) {
        ClickScheduleRow(view, args[1], Qt::LeftButton);
        ChooseMenuItem(QStringLiteral("削除(&D)"));
        ClickScheduleRow(view, args[1], Qt::RightButton);
        return Say("done");
    } else if (!action.isEmpty()) {
        Fail("unknown action " + args.join(' '));
    }
}

// The program's calendar view, once its window is made.
CTavrineView* TheView()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* view = window->findChild<CTavrineView*>())
            return view;
    }
    return nullptr;
}

// Prints and closes each message box, whichever event loop shows it.
void AnswerMessageBoxes()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        Say(("message " + box->text()).toUtf8().constData());
        // A question (a delete asks first) is answered Yes.
        box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
    });
    timer->start(kPollMs);
}

void StartDriver()
{
    QTimer::singleShot(kGiveUpMs, [] { Fail("not killed in time"); });
    AnswerMessageBoxes();
    WhenReady([] {
        CTavrineView* view = TheView();
        if (!view || !view->window()->isVisible())
            return false;
        Say("ready");
        QTimer::singleShot(0, qApp, [view] { Act(*view); });
        return true;
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)

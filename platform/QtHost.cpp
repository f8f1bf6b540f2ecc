/*
 * Implements the engine's host calls and the program's message boxes on Qt. The message and
 * question functions each build a MessageBox owned by the window DialogOwner picks and block in
 * exec until it is closed. FatalMessage writes to stderr first, shows a box only where someone
 * could answer it, and then ends the process.
 */
#include "QtHost.h"

#include "QtText.h"
#include "io/TerminalText.h"

#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("Tavrine");
bool g_unattended = false;

// A message box with a dialog's title bar, over the main window.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& text, QWidget* parent, StandardButtons buttons = QMessageBox::Ok)
        : QMessageBox(icon, kTitle, text, buttons, parent, kDialogWindowFlags)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        // A spontaneous show event comes from the window system, as when a minimised window is
        // restored. Only the program's own show places the box, so one the user has moved is not
        // pulled back.
        if (!event->spontaneous())
            PlaceOverMainWindow(*this);
    }
};

// A message box can be shown only with an application whose platform has a screen.
bool CanShowWindows()
{
    // The cast also fails for an application without widgets. The offscreen platform reports a
    // screen that nobody sees, so it is ruled out by name.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::primaryScreen() != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen");
}

}  // namespace

void ShowMessage(const char* message)
{
    ShowMessage(ToQString(message));
}

void ShowMessage(const QString& message)
{
    MessageBox box(QMessageBox::NoIcon, message, DialogOwner());
    box.exec();
}

bool AskYesNo(const QString& question)
{
    MessageBox box(QMessageBox::Question, question, DialogOwner(), QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    // Any result other than Yes counts as no, closing the box included.
    return box.exec() == QMessageBox::Yes;
}

int AskChoice(const QString& question, const QStringList& choices)
{
    MessageBox box(QMessageBox::Question, question, DialogOwner(), QMessageBox::Cancel);
    std::vector<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
    if (!buttons.empty())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // The buttons stand in the order of the choices, so the second of three gives 1. Cancel is not
    // among them, so it gives -1, as does Escape, which is tied to it.
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? -1 : static_cast<int>(chosen - buttons.begin());
}

void FatalMessage(const char* message)
{
    std::fprintf(stderr, "Tavrine: %s\n", EscapeControls(message).c_str());
    if (CanShowWindows() && !g_unattended) {
        MessageBox box(QMessageBox::Critical, ToQString(message), DialogOwner());
        box.exec();
    }
    // Exits without unwinding the stack: objects local to the callers are not destroyed.
    std::exit(kFatalExitCode);
}

void SetUnattended(bool unattended)
{
    g_unattended = unattended;
}

void QtHost::Fatal(const char* message)
{
    FatalMessage(message);
}

bool QtHost::LocalToday(LocalDate& today)
{
    const QDate date = QDate::currentDate();
    if (!date.isValid())
        return false;
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days as they are.
    today = {date.year(), date.month(), date.day(), date.dayOfWeek() % 7};
    return true;
}

std::string QtHost::ProgramFolder()
{
    return FolderOfProgram();
}

namespace {

QWidget* MainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

}  // namespace

void PlaceOverMainWindow(QWidget& dialog)
{
    QWidget* window = MainWindow();
    if (!window || window == &dialog)
        return;
    // A dialog of 200 by 100 over a window centred at (500, 400) gets its top left corner near
    // (400, 350).
    QRect placed(QPoint(), dialog.size());
    placed.moveCenter(window->frameGeometry().center());
    dialog.move(placed.topLeft());
}

QWidget* DialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return MainWindow();
}

bool WindowPositionsKnown()
{
    // Only the start is compared, since Qt also has Wayland platforms with longer names, such as
    // wayland-egl.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

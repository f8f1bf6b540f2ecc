#pragma once
// The engine's host in the window: fatal messages in a message box, the local clock and the
// folder of the running program.

#include "io/EngineHost.h"

#include <QStringList>
#include <Qt>

class QtHost final : public EngineHost {
public:
    QtHost() { SetHost(this); }
    ~QtHost() override { SetHost(nullptr); }
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    [[noreturn]] void Fatal(const char* message) override;
    bool LocalToday(LocalDate& today) override;
    std::string ProgramFolder() override;
};

// Shows a message with only an OK button, titled "Tavrine", and ends the process with
// exit code 3. The message also goes to stderr, alone when there is no screen to show it on or
// no one to answer it.
[[noreturn]] void FatalMessage(const char* message);

// Whether the program ends without anyone there to answer a message (a signal, the end of the
// session): a fatal message then ends the process at once.
void SetUnattended(bool unattended);

// Shows a message with only an OK button, titled "Tavrine"; returns when it is closed.
void ShowMessage(const char* message);
class QString;
void ShowMessage(const QString& message);
// Asks a yes/no question titled "Tavrine", with No as the default button; true for yes.
bool AskYesNo(const QString& question);
// Asks which of the choices (one button each, the first the default) or none (Escape, the
// cancel button): the choice's place, or -1.
int AskChoice(const QString& question, const QStringList& choices);

class QWidget;
// What a dialog's title bar offers: a title and a close box, no minimise or maximise.
inline constexpr auto kDialogWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// Centres a dialog or message box about to be shown over the calendar's main window (the
// first visible main window); leaves it where it is when there is none.
void PlaceOverMainWindow(QWidget& dialog);
// The window that a dialog or message box made without a parent belongs to, so that it opens
// over it and stays above it (also where only the compositor places windows): the active modal
// dialog, else the active window, else the main window; nullptr when there is none.
QWidget* DialogOwner();

// Whether the window system tells a window where it is and lets it move itself; native
// Wayland does neither.
bool WindowPositionsKnown();

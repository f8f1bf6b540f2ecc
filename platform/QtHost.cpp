#include "QtHost.h"

#include "QtText.h"
#include "io/Cp932.h"
#include "io/TerminalText.h"

#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kTitle = QStringLiteral("Tavrine");
bool g_unattended = false;

// A message box can be shown only with an application whose platform has a screen.
bool CanShowWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::primaryScreen() != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen");
}

}  // namespace

void ShowMessage(const char* cp932Message)
{
    QMessageBox box(QMessageBox::NoIcon, kTitle, FromCp932(cp932Message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void FatalMessage(const char* cp932Message)
{
    std::fprintf(stderr, "Tavrine: %s\n", EscapeControls(cp932::ToUtf8(cp932Message)).c_str());
    if (CanShowWindows() && !g_unattended) {
        QMessageBox box(QMessageBox::Critical, kTitle, FromCp932(cp932Message), QMessageBox::Ok);
        box.exec();
    }
    std::exit(kFatalExitCode);
}

void SetUnattended(bool unattended)
{
    g_unattended = unattended;
}

void QtHost::Fatal(const char* cp932Message)
{
    FatalMessage(cp932Message);
}

bool QtHost::LocalToday(LocalDate& today)
{
    const QDate date = QDate::currentDate();
    if (!date.isValid())
        return false;
    today = {date.year(), date.month(), date.day(), date.dayOfWeek() % 7};
    return true;
}

std::string QtHost::ProgramFolder()
{
    return FolderOfProgram();
}

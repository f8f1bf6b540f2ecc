#include "SingleInstance.h"
#include "TavrineApp.h"
#include "definitions/FileLocations.h"
#include "io/EngineHost.h"
#include "platform/AccessibleTree.h"
#include "platform/DisplayCheck.h"
#include "platform/QtHost.h"
#include "platform/QtTranslations.h"
#include "resources/AppIcon.h"

#include <QApplication>

#include <cstdio>

namespace {

inline constexpr std::string_view kAlreadyRunning{"Tavrineは既に起動しています。"};

}  // namespace

int main(int argc, char* argv[])
{
    // Qt would abort; nothing is written or made before the display is known.
    if (DisplayMissing(argc, argv)) {
        std::fputs("Tavrine: 画面がありません（DISPLAYもWAYLAND_DISPLAYも設定されていません）。\n", stderr);
        return kFatalExitCode;
    }
    const bool x11 = RequestX11(argc, argv);
    QApplication application(argc, argv);
    if (x11)
        WithdrawPlatformRequest();
    QApplication::setWindowIcon(AppIcon());
    InstallJapaneseQtTexts(&application);  // before the first message box
    UseAccessibleTree();                   // before the first window
    QtHost host;
    RequireCalendarClock();
    // Where the files live, decided once: beside the program, or the user's own folder.
    const LocationDecision files = DecideFileLocations(host.ProgramFolder(), FileUse::Window);
    if (files.problem != LocationProblem::None)
        FatalMessage(LocationProblemMessage(files).c_str());
    SetFileLocations(&files.files);
    // A second calendar on the same files brings the first to the front and writes nothing.
    SingleInstance instance(files.files.userFolder);
    switch (instance.Acquire()) {
    case SingleInstance::Lock::Ours:
        RemoveLeftoversOfWrites(files.files);
        instance.Listen();
        break;
    case SingleInstance::Lock::Refused:
        FatalMessage(instance.RefusalMessage().c_str());
    case SingleInstance::Lock::Running:
        if (!instance.ActivateRunning())
            FatalMessage(kAlreadyRunning.data());
        return 0;
    }
    CTavrineApp app;
    app.m_quiet = QApplication::arguments().contains(QStringLiteral("--quiet"));
    if (!app.InitInstance())
        return 1;
    instance.OnActivate([&app] { app.BringToFront(); });
    return app.Run();
}

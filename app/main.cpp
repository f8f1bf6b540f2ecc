#include "SingleInstance.h"
#include "TavrineApp.h"
#include "calendar/Cp932.h"
#include "platform/QtHost.h"
#include "resources/AppIcon.h"

#include <QApplication>

namespace {

inline constexpr Cp932Literal kAlreadyRunning{"Tavrineは既に起動しています。"};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(AppIcon());
    QtHost host;
    // A second calendar on the same files brings the first to the front and writes nothing.
    SingleInstance instance(host.ProgramFolder());
    if (!instance.Acquire()) {
        if (!instance.ActivateRunning())
            FatalMessage(kAlreadyRunning.c_str());
        return 0;
    }
    CTavrineApp app;
    if (!app.InitInstance())
        return 1;
    instance.Listen([&app] { app.BringToFront(); });
    return app.Run();
}

#include "TavrineApp.h"
#include "platform/QtHost.h"
#include "resources/AppIcon.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(AppIcon());
    QtHost host;
    CTavrineApp app;
    if (!app.InitInstance())
        return 1;
    return app.Run();
}

// Writes icon 127 as PNG files for the desktop's icon theme: OUT/<size>x<size>/apps/tavrine.png.
#include "resources/AppIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

// Renders the application icon at seven sizes and stops with exit code 1 at the first one it
// cannot save, leaving those already written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUT\n");
        return 2;
    }
    // Must precede QGuiApplication, which reads it on construction; the 0 keeps a platform the
    // caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder) || !AppIconImage(size).save(folder + QStringLiteral("/tavrine.png"))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", folder.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}

#include "print/PdfOutput.h"

#include "io/TerminalText.h"
#include "print/PageLayout.h"
#include "print/PagePainter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdio>
#include <memory>

namespace {

// Qt's own notes (such as a missing XDG_RUNTIME_DIR, which a terminal often lacks) are left
// out; its errors are one line each, as tavrine-cal's messages are.
void QuietNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tavrine-cal: %s\n", EscapeControls(message.toStdString()).c_str());
}

}  // namespace

std::string PdfOf(const std::vector<PrintPage>& pages, Paper paper)
{
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
        qInstallMessageHandler(QuietNotes);
        static int argc = 3;
        static char name[] = "tavrine-cal", option[] = "-platform", platform[] = "offscreen";
        static char* argv[] = {name, option, platform, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("tavrine-cal"));
        writer.setPageLayout(PrintLayout(paper));
        PaintPages(writer, pages);
    }
    return buffer.data().toStdString();
}

#include "print/PdfOutput.h"

#include "print/PageLayout.h"
#include "print/PagePainter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <memory>

std::string PdfOf(const std::vector<PrintPage>& pages, Paper paper)
{
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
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

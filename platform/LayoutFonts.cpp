#include "platform/LayoutFonts.h"

#include "platform/TemplateDialog.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

LayoutMetrics ScreenLayout()
{
    LayoutMetrics metrics;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        metrics.dpi = qRound(screen->logicalDotsPerInchY());
    return metrics;
}

LayoutMetrics MeasureLayout(const QFont& dialogFont)
{
    LayoutMetrics metrics = ScreenLayout();
    // The average width is taken over the 52 Latin letters, as Windows does.
    const QFontMetricsF font(dialogFont);
    const int letters =
        qRound(font.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
    metrics.dialogBaseX = (letters / 26 + 1) / 2;
    metrics.dialogBaseY = QFontMetrics(dialogFont).height();
    return metrics;
}

const LayoutMetrics& LayoutMetricsInUse()
{
    static const LayoutMetrics metrics = MeasureLayout(DialogFont(*DialogResource(ids::kDialogForm)));
    return metrics;
}

/*
 * Fits the view's text and its cells to each other by trying sample texts in real Label and
 * ReportList widgets. ViewFits is the test both directions share: MeasureView enlarges the cell
 * until a given font fits, while ViewFont shrinks a font until it fits a given cell.
 * LayoutMetricsInUse chains the measurements, from dialog font to base units to cell size, and
 * keeps the result for the whole process.
 */
#include "platform/LayoutFonts.h"

#include "platform/Label.h"
#include "platform/ReportList.h"
#include "platform/TemplateDialog.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"
#include "viewmodel/DisplayMode.h"
#include "viewmodel/ViewLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QScreen>

namespace {

// The widest texts of each line of the view, and its narrowest place for them.
struct LineSample {
    // A pointer to member, so that the table can name a rectangle before any layout exists;
    // ViewFits reads it as v.*line.place.
    PixelRect ViewLayout::*place;
    bool bold;
    Label::Align align;
    const char16_t* text;
};

const LineSample kLineSamples[] = {
    {&ViewLayout::header, false, Label::Align::Centre, u" 2026 / 令和88年12月"},
    {&ViewLayout::japanese, false, Label::Align::Centre, u" 子年 神無月"},
    {&ViewLayout::oldDate, false, Label::Align::Centre, u" 旧 閏12月30日 大安"},
    {&ViewLayout::moon, false, Label::Align::Centre, u" 月齢:29.9[満月]"},
};

constexpr const char16_t* kWeekdays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
constexpr const char16_t* kWidestDay = u"30";
constexpr const char16_t* kWidestListDay = u"12/31";

bool LabelFits(const QFont& font, const PixelRect& place, bool bold, Label::Align align, const QString& text)
{
    Label label;
    // The font goes in before SetBold, which changes only the weight of the font the label already
    // has.
    label.setFont(font);
    label.SetBold(bold);
    label.SetAlignment(align);
    label.setGeometry(ToQRect(place));
    // No mark or bar is set, so Fits does not reach MarkArea. That matters: MarkArea may call
    // LayoutMetricsInUse, whose static is still being initialised when this runs for it.
    return label.Fits(text);
}

// The lists' captions and a day of another month in the schedule list, at the view's columns.
bool ListsFit(const QFont& font, const ViewLayout& v)
{
    ReportList events;
    events.setFont(font);
    events.AddColumn(QStringLiteral("当 日 の 出 来 事"), ReportList::Align::Centre, v.eventColumn);
    ReportList schedules;
    schedules.setFont(font);
    schedules.AddColumn(QStringLiteral("日"), ReportList::Align::Centre, v.scheduleDayColumn,
                        ReportList::Overflow::Squeeze);
    schedules.AddColumn(QStringLiteral("ス ケ ジ ュ ー ル"), ReportList::Align::Centre, v.scheduleTitleColumn);
    schedules.InsertRow(0, {QString::fromUtf16(kWidestListDay)});
    return events.CaptionFits(0) && schedules.CaptionFits(0) && schedules.CaptionFits(1) && schedules.ShowsWhole(0, 0);
}

}  // namespace

bool ViewFits(const QFont& font, const LayoutMetrics& metrics)
{
    const ViewLayout v = LayOutView(metrics, ModeFull);
    for (const LineSample& line : kLineSamples) {
        if (!LabelFits(font, v.*line.place, line.bold, line.align, QString::fromUtf16(line.text)))
            return false;
    }
    for (const char16_t* weekday : kWeekdays) {
        // Only the first column's place is tried, with each weekday in turn; the day number below
        // is likewise tried in the first day cell alone.
        if (!LabelFits(font, v.weekdays[0], true, Label::Align::Centre, QString::fromUtf16(weekday)))
            return false;
    }
    return LabelFits(font, v.days[0], true, Label::Align::Right, QString::fromUtf16(kWidestDay)) && ListsFit(font, v);
}

QFont ViewFont(const LayoutMetrics& metrics, int naturalCell)
{
    if (metrics.cell == naturalCell)
        return QFont();  // the application's, inherited
    QFont font = QApplication::font();
    const double natural = font.pointSizeF();
    const int naturalPixels = font.pixelSize();
    // Scales from the natural size each time, so rounding does not add up over the steps. A font
    // set in pixels reports a point size of -1 and takes the second branch, never below 1 pixel.
    const auto sized = [&font, natural, naturalPixels](double scale) {
        if (natural > 0)
            font.setPointSizeF(natural * scale);
        else
            font.setPixelSize(qMax(1, qRound(naturalPixels * scale)));
    };
    // Text does not grow quite in step with its size: a little smaller until every text fits.
    double scale = double(metrics.cell) / naturalCell;
    sized(scale);
    // Twenty steps of 0.98 go down to about 0.67 of the proportional size; the last size is then
    // used even if a text still does not fit.
    for (int step = 0; step < 20 && !ViewFits(font, metrics); ++step) {
        scale *= 0.98;
        sized(scale);
    }
    return font;
}

LayoutMetrics ScreenLayout()
{
    LayoutMetrics metrics;
    // Without a screen, metrics keeps its default dpi.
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
    // Half the width of 26 letters' average pair, rounded up at the half: 390 pixels give 15, then
    // 16 / 2 = 8 for an average of 7.5.
    metrics.dialogBaseX = (letters / 26 + 1) / 2;
    metrics.dialogBaseY = QFontMetrics(dialogFont).height();
    return metrics;
}

LayoutMetrics MeasureView(const QFont& font, const LayoutMetrics& metrics)
{
    constexpr int kLargestCell = 200;
    int side = LayoutMetrics{}.cell;
    // Starts at the default cell, so the result is never smaller than that; at kLargestCell the
    // search ends whether or not the texts fit.
    while (side < kLargestCell && !ViewFits(font, metrics.WithCell(side)))
        ++side;
    return metrics.WithCell(side);
}

const LayoutMetrics& LayoutMetricsInUse()
{
    // Measured on the first call only: a later change of the application's font or screen does not
    // alter it.
    static const LayoutMetrics metrics =
        MeasureView(QApplication::font(), MeasureLayout(DialogFont(*DialogResource(ids::kDialogForm))));
    return metrics;
}

/*
 * Paints month and year pages through a QPainter onto a paged device. PaintPages walks the list
 * and hands each page to PaintPage, which picks PaintMonth or PaintYear by the type the variant
 * holds; both divide the area from the top down and pass rectangles to smaller helpers. Text is
 * measured with metrics for the painter's own device, so the measured width is the drawn one.
 * Nothing is carried from page to page: sizes come from the area given, and each text sets its own
 * font and pen.
 */
#include "print/PagePainter.h"

#include "platform/QtText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Sizes as parts of the page's height or of a cell's, so every paper gets the same layout.
constexpr double kHeaderPart = 0.10;
constexpr double kHeadingPart = 0.045;
constexpr double kNumberPart = 0.22;      // of a cell's height
constexpr double kLinePart = 0.125;       // of a cell's height, at most
constexpr double kMaxLineOfWidth = 0.14;  // of a cell's width
constexpr double kPadPart = 0.035;        // of a cell's width
constexpr double kSmallestLine = 0.7;     // a line too wide shrinks down to this, then gives way
constexpr double kLegendPart = 0.17;
// Of the page's height: an area 5000 units high gets a pen 6 units wide.
constexpr double kGridPenPart = 0.0012;

const QString kFace = QStringLiteral("IPAGothic");

QColor ColourOf(Rgb rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

// The tone's number is the index into kDayCellStyles, so the enum and the table must keep the same
// order.
QColor ToneColour(CellTone tone)
{
    return ColourOf(kDayCellStyles[static_cast<int>(tone)].text);
}

QFont FontOf(double pixels)
{
    QFont font(kFace);
    // A pixel size rather than a point size, so the device's resolution does not scale it again.
    // 12.5 rounds to 13, and anything smaller than 1 becomes 1 because Qt takes only sizes above
    // zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

QString Text(const std::string& utf8)
{
    return ToQString(utf8);
}

// Draws `text` with its top at `top`, left, centred or right of `box` by `align`.
void DrawText(QPainter& p, const QFont& font, const QColor& colour, const QRectF& box, double top, const QString& text,
              Qt::Alignment align)
{
    // Only the left and right edges of the box count here; its height neither clips nor moves the
    // text.
    const QFontMetricsF metrics(font, p.device());
    const double width = metrics.horizontalAdvance(text);
    double x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() - width;
    else if (align & Qt::AlignHCenter)
        x = box.center().x() - width / 2;
    p.setFont(font);
    p.setPen(colour);
    // drawText places the baseline at the point, so the ascent is added to bring the top of the
    // text to `top`.
    p.drawText(QPointF(x, top + metrics.ascent()), text);
}

// The principal phase as a disc: new moon dark, full moon open, the quarters half dark
// (上弦 lit on the right, 下弦 on the left).
void DrawMoon(QPainter& p, const QRectF& box, int phase, const QColor& colour)
{
    p.save();
    p.setPen(QPen(colour, box.width() * 0.08));
    // Phase 0 fills the disc; every other value leaves it open, and 90 and 270 get their dark half
    // below.
    p.setBrush(phase == 0 ? QBrush(colour) : QBrush(Qt::NoBrush));
    p.drawEllipse(box);
    if (phase == 90 || phase == 270) {
        QPainterPath half;
        half.moveTo(box.center());
        // Qt counts angles counter-clockwise from three o'clock. For 90 the arc starts at the top
        // and sweeps 180 degrees over the left side, darkening the left half; for 270 it starts at
        // the bottom and sweeps over the right side.
        half.arcTo(box, phase == 90 ? 90 : -90, 180);
        half.closeSubpath();
        p.fillPath(half, colour);
    }
    p.restore();
}

void DrawGridLines(QPainter& p, const QRectF& grid, int rows, int columns, double pen)
{
    p.save();
    p.setPen(QPen(kPrintGridColour, pen));
    for (int r = 0; r <= rows; ++r) {
        // Worked out from the grid's edge each time rather than by adding steps, so rounding does
        // not build up and the last line falls on the far edge.
        const double y = grid.top() + grid.height() * r / rows;
        p.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
    }
    for (int c = 0; c <= columns; ++c) {
        const double x = grid.left() + grid.width() * c / columns;
        p.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
    }
    p.restore();
}

// The font at which a line shows whole within `width`, or none: the line gives way.
std::optional<QFont> FittingFont(const QPainter& p, double pixels, const QString& text, double extra, double width)
{
    for (double scale = 1.0; scale >= kSmallestLine - 1e-9; scale -= 0.05) {
        QFont font = FontOf(pixels * scale);
        if (QFontMetricsF(font, p.device()).horizontalAdvance(text) + extra * scale <= width)
            return font;
    }
    return std::nullopt;
}

// A day's cell: the number and the six-day label on the first row, then the lines in rank
// order as long as there is room; a line that would not fit is left out, never cut.
void PaintDay(QPainter& p, const QRectF& cell, const PrintDay& day)
{
    // Taken from the width but used on all four sides, so the inset is even whatever the cell's
    // shape.
    const double pad = cell.width() * kPadPart;
    const QRectF inner = cell.adjusted(pad, pad, -pad, -pad);
    const QFont numberFont = FontOf(cell.height() * kNumberPart);
    const QFontMetricsF numberMetrics(numberFont, p.device());
    const QString number = Text(day.number);
    DrawText(p, numberFont, ToneColour(day.tone), inner, inner.top(), number, Qt::AlignLeft);

    // The width limit matters in narrow cells: one 100 wide and 200 high gets 14 pixels, not 25.
    const double linePixels = std::min(cell.height() * kLinePart, cell.width() * kMaxLineOfWidth);
    const QString rokuyo = Text(day.rokuyo);
    // The label may use only what the number leaves of the row, less one pad as a gap; if it does
    // not fit there even at its smallest, it is left out.
    const double numberWidth = numberMetrics.horizontalAdvance(number) + pad;
    if (const auto font = FittingFont(p, linePixels, rokuyo, 0, inner.width() - numberWidth))
        DrawText(p, *font, ToneColour(CellTone::Black), inner, inner.top(), rokuyo, Qt::AlignRight);

    double top = inner.top() + numberMetrics.height();
    for (const PrintLine& line : day.lines) {
        const QString text = Text(line.text);
        // A negative phase means the line has no moon. Otherwise the symbol takes a square as wide
        // as the full-size font is high, and FittingFont counts it as part of the line.
        const double symbol = line.moonPhase >= 0 ? linePixels : 0;
        const auto font = FittingFont(p, linePixels, text, symbol, inner.width());
        if (!font)
            continue;  // too wide even at the smallest size
        const QFontMetricsF metrics(*font, p.device());
        if (top + metrics.height() > inner.bottom())
            break;  // no room for this line or any lower-ranked one
        const QColor colour = ColourOf(line.colour);
        double left = inner.left();
        if (line.moonPhase >= 0) {
            // The scale that was really used, read back from the rounded font. With linePixels 50
            // and a font of 40 it is 0.8, so the text starts 40 further right.
            const double scale = font->pixelSize() / linePixels;
            const double size = metrics.ascent() * 0.8;
            // The disc's bottom edge lies on the text's baseline, and its size follows the shrunk
            // font.
            const QRectF disc(left, top + metrics.ascent() - size, size, size);
            DrawMoon(p, disc, line.moonPhase, colour);
            left += symbol * scale;
        }
        DrawText(p, *font, colour, QRectF(QPointF(left, inner.top()), inner.bottomRight()), top, text, Qt::AlignLeft);
        top += metrics.height();
    }
}

// Centres each heading in its seventh of the band and sets all of them at one height, found from
// the font's metrics. The month page and the small months share it, so the band and font come from
// the caller.
void PaintHeadings(QPainter& p, const QRectF& band, const std::array<WeekdayHeading, kDaysPerWeek>& headings,
                   const QFont& font)
{
    const QFontMetricsF metrics(font, p.device());
    const double top = band.top() + (band.height() - metrics.height()) / 2;
    for (int c = 0; c < kDaysPerWeek; ++c) {
        const QRectF column(band.left() + band.width() * c / kDaysPerWeek, band.top(), band.width() / kDaysPerWeek,
                            band.height());
        const WeekdayHeading& h = headings[static_cast<std::size_t>(c)];
        DrawText(p, font, ToneColour(h.tone), column, top, Text(h.text), Qt::AlignHCenter);
    }
}

void PaintMonth(QPainter& p, const QRectF& area, const MonthPage& page)
{
    const double header = area.height() * kHeaderPart;
    DrawText(p, FontOf(header * 0.7), ToneColour(CellTone::Black), area, area.top(), Text(page.monthLine),
             Qt::AlignLeft);
    // The smaller year line is placed so that its bottom edge lies 0.7 of the way down the header,
    // whatever its font's height.
    const QFont yearFont = FontOf(header * 0.32);
    DrawText(p, yearFont, ToneColour(CellTone::Black), area,
             area.top() + header * 0.7 - QFontMetricsF(yearFont, p.device()).height(), Text(page.yearLine),
             Qt::AlignRight);

    const QRectF headings(area.left(), area.top() + header, area.width(), area.height() * kHeadingPart);
    p.fillRect(headings, ColourOf(kDayCellStyles[static_cast<int>(CellTone::Black)].background));
    PaintHeadings(p, headings, page.weekdays, FontOf(headings.height() * 0.6));

    // The grid takes all that is left below the headings, 0.855 of the area, shared by page.rows,
    // which must not be zero. In an area 1000 high, five rows are 171 high each and six are 142.5.
    const QRectF grid(area.left(), headings.bottom(), area.width(), area.bottom() - headings.bottom());
    const double cellWidth = grid.width() / kDaysPerWeek, cellHeight = grid.height() / page.rows;
    const QColor empty = ColourOf(kDayCellStyles[static_cast<int>(CellTone::OtherMonth)].background);
    // Cells run row by row, seven to a row: index 9 is row 1, column 2. Cells without a day are
    // filled before the grid is drawn, as a later fill would cover half of the lines around it.
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
        const int r = static_cast<int>(i) / kDaysPerWeek, c = static_cast<int>(i) % kDaysPerWeek;
        if (!page.cells[i])
            p.fillRect(QRectF(grid.left() + c * cellWidth, grid.top() + r * cellHeight, cellWidth, cellHeight), empty);
    }
    // The lines before the text: text that crossed one would show on it.
    DrawGridLines(p, grid, page.rows, kDaysPerWeek, area.height() * kGridPenPart);
    for (std::size_t i = 0; i < page.cells.size(); ++i) {
        const int r = static_cast<int>(i) / kDaysPerWeek, c = static_cast<int>(i) % kDaysPerWeek;
        if (page.cells[i])
            PaintDay(p, QRectF(grid.left() + c * cellWidth, grid.top() + r * cellHeight, cellWidth, cellHeight),
                     *page.cells[i]);
    }
}

// A small month: its title, the weekday headings and six rows of numbers.
void PaintSmallMonth(QPainter& p, const QRectF& box, const YearMonth& month,
                     const std::array<WeekdayHeading, kDaysPerWeek>& headings)
{
    // Six weeks are always allowed for, so the numbers have the same size in short and long
    // months.
    constexpr int kRows = 6 + 2;  // title, headings, the weeks
    const double row = box.height() / kRows;
    const QFont font = FontOf(row * 0.62);
    DrawText(p, FontOf(row * 0.75), ToneColour(CellTone::Black), box, box.top(), Text(month.title), Qt::AlignLeft);
    PaintHeadings(p, QRectF(box.left(), box.top() + row, box.width(), row), headings, font);
    const double column = box.width() / kDaysPerWeek;
    for (std::size_t i = 0; i < month.cells.size(); ++i) {
        if (!month.cells[i])
            continue;
        const int r = static_cast<int>(i) / kDaysPerWeek, c = static_cast<int>(i) % kDaysPerWeek;
        // The 2 skips the title and heading rows: with rows 10 high, index 9 is in week 1 and
        // starts 30 below the top. Numbers are right-aligned at 0.8 of the column, which leaves a
        // gap to the next one and lines up their last digits.
        const QRectF cell(box.left() + c * column, box.top() + (r + 2) * row, column * 0.8, row);
        DrawText(p, font, ToneColour(month.cells[i]->tone), cell, cell.top() + row * 0.1, Text(month.cells[i]->number),
                 Qt::AlignRight);
    }
}

// The legend in columns, its font made smaller until every entry fits.
void PaintLegend(QPainter& p, const QRectF& band, const std::vector<LegendEntry>& legend)
{
    std::vector<QString> texts;
    for (const LegendEntry& e : legend)
        texts.push_back(Text(e.text));
    // Starts at a sixth of the band's height and shrinks by a tenth a try. If nothing fits down to
    // one pixel, no legend is drawn.
    for (double pixels = band.height() / 6; pixels >= 1; pixels *= 0.9) {
        const QFont font = FontOf(pixels);
        const QFontMetricsF metrics(font, p.device());
        const int perColumn = std::max(1, static_cast<int>(band.height() / metrics.height()));
        double widest = 0;
        for (const QString& t : texts)
            widest = std::max(widest, metrics.horizontalAdvance(t));
        const double column = widest + metrics.horizontalAdvance(QStringLiteral("　"));
        // Division rounded up: 14 entries at 5 to a column need 3 columns.
        const int columns = (static_cast<int>(texts.size()) + perColumn - 1) / perColumn;
        // The last column needs no gap after it, so one full-width space is taken off the total.
        if (columns * column - (column - widest) > band.width())
            continue;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const int c = static_cast<int>(i) / perColumn, r = static_cast<int>(i) % perColumn;
            // The height of 1 is only a filler, since DrawText uses just the box's sides; the
            // row's position goes in as `top`.
            DrawText(p, font, ToneColour(legend[i].tone), QRectF(band.left() + c * column, band.top(), widest, 1),
                     band.top() + r * metrics.height(), texts[i], Qt::AlignLeft);
        }
        return;
    }
}

void PaintYear(QPainter& p, const QRectF& area, const YearPage& page)
{
    const double header = area.height() * kHeaderPart;
    DrawText(p, FontOf(header * 0.6), ToneColour(CellTone::Black), area, area.top(), Text(page.yearLine),
             Qt::AlignLeft);
    const double legendHeight = area.height() * kLegendPart;
    // Header and legend take 0.27 of the height, leaving 0.73 for three rows of months.
    const QRectF months(area.left(), area.top() + header, area.width(), area.height() - header - legendHeight);
    constexpr int kColumns = 4, kRows = 3;
    const double width = months.width() / kColumns, height = months.height() / kRows;
    const double gap = width * 0.06;
    for (int i = 0; i < 12; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        // Months fill the rows from left to right: index 6 goes to row 1, column 2. The gap comes
        // off the right and bottom of each box, and its size follows the width in both directions.
        const QRectF box(months.left() + column * width, months.top() + row * height, width - gap, height - gap);
        PaintSmallMonth(p, box, page.months[static_cast<std::size_t>(i)], page.weekdays);
    }
    PaintLegend(p, QRectF(area.left(), months.bottom() + legendHeight * 0.1, area.width(), legendHeight * 0.9),
                page.legend);
}

}  // namespace

// Picks the painter by the type the variant holds. std::get throws if it is neither of the two, so
// a new kind of page needs a branch here.
void PaintPage(QPainter& painter, const QRectF& area, const PrintPage& page)
{
    if (const auto* month = std::get_if<MonthPage>(&page))
        PaintMonth(painter, area, *month);
    else
        PaintYear(painter, area, std::get<YearPage>(page));
}

void PaintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages)
{
    QPainter painter(&device);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The painter already starts on the first sheet, so a new one is begun only between pages;
        // this avoids a blank sheet at either end. An empty list paints nothing.
        if (i > 0)
            device.newPage();
        PaintPage(painter, QRectF(0, 0, device.width(), device.height()), pages[i]);
    }
}

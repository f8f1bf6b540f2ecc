#include "Label.h"

#include "AccessibleTree.h"
#include "LayoutFonts.h"
#include "SunkenCell.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QTextOption>

namespace {

// Space between the edge and the text, as an edit control leaves it.
constexpr int kTextMargin = 1;
// The bar's height, and the gap it keeps above it.
constexpr int kBarHeight = 3;
constexpr int kBarGap = 1;

Qt::Alignment HorizontalOf(Label::Align align)
{
    switch (align) {
    case Label::Align::Left:
        return Qt::AlignLeft;
    case Label::Align::Right:
        return Qt::AlignRight;
    case Label::Align::Centre:
        break;
    }
    return Qt::AlignHCenter;
}

}  // namespace

Label::Label(QWidget* parent) : QFrame(parent)
{
    UseAccessibleTree();
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::ClickFocus);
}

void Label::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    UpdateAccessibleName();
    update();
}

void Label::SetSpokenName(const QString& name)
{
    m_spokenName = name;
    UpdateAccessibleName();
}

void Label::UpdateAccessibleName()
{
    // Qt tells the reader of every name set, also of one that stays the same, and of a hidden
    // label's too: a hidden one takes its name when it shows.
    if (window() != this && !isVisibleTo(window()))
        return;
    const QString name = m_spokenName.isEmpty() ? m_text.simplified() : m_spokenName;
    if (name != accessibleName())
        setAccessibleName(name);
}

void Label::showEvent(QShowEvent* event)
{
    UpdateAccessibleName();
    QFrame::showEvent(event);
}

void Label::SetTextColour(const QColor& colour)
{
    if (colour == m_textColour)
        return;
    m_textColour = colour;
    update();
}

void Label::SetBold(bool bold)
{
    if (bold == font().bold())
        return;  // a new font would be resolved again at the next paint
    QFont bolder = font();
    bolder.setBold(bold);
    setFont(bolder);
}

void Label::SetBackground(const QColor& colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void Label::SetAlignment(Align align)
{
    m_align = align;
    update();
}

void Label::SetMultiLine(bool multiLine)
{
    m_multiLine = multiLine;
    update();
}

QRectF Label::TextArea() const
{
    return QRectF(contentsRect().adjusted(kTextMargin, kTextMargin, -kTextMargin, 0));
}

QTextOption Label::TextOption() const
{
    QTextOption option(HorizontalOf(m_align) | Qt::AlignTop);
    option.setWrapMode(m_multiLine ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

QString Label::Shown(const QString& text) const
{
    QString shown = text;
    if (!m_multiLine)
        shown.replace(u'\n', u' ');
    return shown;
}

void Label::SetMark(const QString& mark, const QColor& colour)
{
    if (mark == m_mark && colour == m_markColour)
        return;
    m_mark = mark;
    m_markColour = colour;
    update();
}

QRectF Label::MarkArea() const
{
    const QRectF area = TextArea();
    const int ring = m_markRing > 0 ? m_markRing : LayoutMetricsInUse().markRing;
    const qreal bottom = m_barColour.isValid() ? BarArea().top() - kBarGap : area.bottom() - kTextMargin;
    return QRectF(area.center().x() - ring / 2.0, bottom - ring, ring, ring);
}

void Label::SetMarkSize(int ring, int glyph)
{
    if (ring == m_markRing && glyph == m_markGlyph)
        return;
    m_markRing = ring;
    m_markGlyph = glyph;
    update();
}

void Label::SetBar(const QColor& colour)
{
    if (colour == m_barColour)
        return;
    m_barColour = colour;
    update();
}

QRectF Label::BarArea() const
{
    const QRectF inside(contentsRect());
    return QRectF(inside.left() + kTextMargin, inside.bottom() + 1 - kTextMargin - kBarHeight,
                  inside.width() - 2 * kTextMargin, kBarHeight);
}

QRectF Label::TextBounds() const
{
    QImage canvas(1, 1, QImage::Format_ARGB32);
    canvas.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    canvas.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter painter(&canvas);
    painter.setFont(font());
    return painter.boundingRect(TextArea(), Shown(m_text), TextOption()).intersected(QRectF(contentsRect()));
}

bool Label::Fits(const QString& text, const QString& mark) const
{
    // Measured as painted, on an image of the widget's resolution.
    QImage canvas(1, 1, QImage::Format_ARGB32);
    canvas.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    canvas.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter painter(&canvas);
    painter.setFont(font());
    QRectF area = TextArea();
    if (m_barColour.isValid())
        area.setBottom(BarArea().top() - kBarGap);
    if (!mark.isEmpty())
        area.setBottom(MarkArea().top());
    const QRectF needed = painter.boundingRect(area, Shown(text), TextOption());
    return needed.height() <= area.height() && (m_multiLine || needed.width() <= area.width());
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);  // the palette's colour group as the style's frame takes it
    DrawSunkenCell(painter, frameRect(), option.palette, m_background);  // the inside is contentsRect()
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    painter.setPen(m_textColour);
    painter.drawText(TextArea(), Shown(m_text), TextOption());
    if (!m_mark.isEmpty()) {
        const QRectF ring = MarkArea();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_markColour, 1.2));
        painter.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
        QFont small = font();
        small.setPixelSize(m_markGlyph > 0 ? m_markGlyph : LayoutMetricsInUse().markGlyph);
        small.setBold(true);
        painter.setFont(small);
        painter.drawText(ring, Qt::AlignCenter, m_mark);
        painter.restore();
    }
    if (m_barColour.isValid())
        painter.fillRect(BarArea(), m_barColour);
    if (m_focusFrame && hasFocus()) {
        // Always shown, also before the first key: the grid's focus is where the keys act.
        // At a scale factor through the middle of the first and last logical pixels inside the
        // edge, so it is whole (a line on the edge's boundary falls half outside the clip); at 1
        // those are whole pixels already, and the dots stay where they always were.
        painter.setPen(QPen(m_textColour, 1, Qt::DotLine));
        if (painter.deviceTransform().m11() == 1.0)
            painter.drawRect(inside.adjusted(0, 0, -1, -1));
        else
            painter.drawRect(QRectF(inside).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

/*
 * Shows rows of texts as a flat list on a QTreeWidget, with its own handling of overflow, keys,
 * mouse and focus. Columns have to be added before rows, because InsertRow takes alignment,
 * overflow and width from the columns present. Whenever a row becomes current, its place and texts
 * are remembered, so that SelectUsedRow can find it again after the list was cleared and refilled.
 * Activation, deletion and menu requests leave as signals with the selected row's index; the list
 * itself does not act on them.
 */
#include "ReportList.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

Qt::Alignment AlignmentOf(ReportList::Align align)
{
    switch (align) {
    case ReportList::Align::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case ReportList::Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ReportList::Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// None leaves a key to shortcuts and the base class. Move is claimed from shortcuts but still
// carried out by the base class; the other keys become signals.
enum class ListKey { None, Move, Activate, Delete, Menu };

ListKey ListKeyOf(const QKeyEvent& key)
{
    // Keys on the keypad carry KeypadModifier; it is masked out so that they count as unmodified.
    // Shift+F10 has to be tested before the next check, which turns away every other modifier.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier && key.key() == Qt::Key_F10)
        return ListKey::Menu;
    if (modifiers != Qt::NoModifier)
        return ListKey::None;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return ListKey::Move;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ListKey::Activate;
    case Qt::Key_Delete:
        return ListKey::Delete;
    case Qt::Key_Menu:
        return ListKey::Menu;
    default:
        return ListKey::None;
    }
}

// Draws its column's texts clipped at the column's edge instead of elided.
class ClipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The option arrives with the view's own elide mode, ElideRight, and is overridden for
        // this column alone.
        option->textElideMode = Qt::ElideNone;
    }
};

// Draws its column's texts narrower where they do not fit, as far as they stay readable.
class SqueezeDelegate : public ClipDelegate {
public:
    using ClipDelegate::ClipDelegate;

    // The width a text is drawn at, as a part of its own; 1 when it fits.
    static double ScaleOf(const QFontMetrics& metrics, const QString& text, int width)
    {
        // A text 120 wide in a space of 90 gives 0.75, provided kMinSqueeze is not higher. That
        // limit is the floor, so a very long text stays too wide and is clipped by paint.
        const int advance = metrics.horizontalAdvance(text);
        return advance <= width ? 1.0 : std::max(ReportList::kMinSqueeze, double(width) / advance);
    }

protected:
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Measured while the cell still has its text, which is emptied further down.
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
        const QString text = cell.text;
        const double wide = ScaleOf(cell.fontMetrics, text, area.width());
        if (wide >= 1.0) {
            ClipDelegate::paint(painter, option, index);
            return;
        }
        // At 0.9 height and width shrink alike, so the letters keep their shape; at 0.6 the height
        // stops at 0.75 and only the width goes on down.
        const double high = std::max(kMinHeight, wide);  // smaller first, then narrower
        // Without its text the style draws just the cell's background, selection and focus; the
        // text is then painted on top by hand.
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        const bool selected = cell.state & QStyle::State_Selected;
        painter->save();
        painter->setClipRect(area);
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Centres the scaled text whatever the column's alignment: in an area 20 high at a height
        // of 0.75 it starts 2.5 lower. If the text is too wide even at the smallest scale, the
        // horizontal offset turns negative and the clip cuts both ends equally.
        painter->translate(area.left() + (area.width() - cell.fontMetrics.horizontalAdvance(text) * wide) / 2,
                           area.top() + area.height() * (1 - high) / 2);
        painter->scale(wide, high);
        // The rectangle has the text's full, unscaled width, since the painter now scales whatever
        // is drawn.
        painter->drawText(QRectF(0, 0, cell.fontMetrics.horizontalAdvance(text), area.height()),
                          Qt::AlignVCenter | Qt::AlignHCenter, text);
        painter->restore();
    }

private:
    static constexpr double kMinHeight = 0.75;
};

}  // namespace

ReportList::ReportList(QWidget* parent)
    : QTreeWidget(parent), m_clip(new ClipDelegate(this)), m_squeeze(new SqueezeDelegate(this))
{
    // QTreeWidget starts with one column. Removing it lets AddColumn keep column numbers and
    // places in m_overflow the same.
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    header()->setMinimumSectionSize(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (!current)
            return;  // emptied: the row used before is still the one to come back to
        // The place alone would point to a different row once rows are added or removed above it,
        // so the texts are kept with it.
        m_usedRow = indexOfTopLevelItem(current);
        m_usedTexts.clear();
        for (int column = 0; column < columnCount(); ++column)
            m_usedTexts << current->text(column);
    });
}

void ReportList::AddColumn(const QString& header, Align align, int widthPixels, Overflow overflow)
{
    const int column = columnCount();
    // The entry and the column must both exist before SetColumnOverflow, which checks the index
    // against the column count and then writes the entry.
    m_overflow.push_back(overflow);
    setColumnCount(column + 1);
    SetColumnOverflow(column, overflow);
    QTreeWidgetItem* headers = headerItem();
    headers->setText(column, header);
    // Screen readers get the caption without its spaces, so "A B" is read as "AB".
    headers->setData(column, Qt::AccessibleTextRole, QString(header).remove(u' '));
    headers->setTextAlignment(column, AlignmentOf(align));
    setColumnWidth(column, widthPixels);
}

void ReportList::SetColumnOverflow(int column, Overflow overflow)
{
    if (column < 0 || column >= columnCount())
        return;
    m_overflow[static_cast<std::size_t>(column)] = overflow;
    // A null delegate returns the column to the view's own, which elides on the right. The view
    // does not take ownership of a delegate, so columns can share these two, which belong to the
    // list as its children.
    setItemDelegateForColumn(column, overflow == Overflow::Clip      ? m_clip
                                     : overflow == Overflow::Squeeze ? m_squeeze
                                                                     : nullptr);
}

bool ReportList::ShowsWhole(int row, int column) const
{
    const QString text = RowText(row, column);
    if (FitsColumn(text, column))
        return true;
    // A text too wide at full size can still be whole only in a squeezed column.
    if (column < 0 || static_cast<std::size_t>(column) >= m_overflow.size() ||
        m_overflow[static_cast<std::size_t>(column)] != Overflow::Squeeze)
        return false;
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int advance = fontMetrics().horizontalAdvance(text);
    // With a column of 100, margins of 6 and a text of 120, the part is 94 / 120, about 0.78; the
    // text is whole if kMinSqueeze is no higher.
    return double(columnWidth(column) - margins) / advance >= kMinSqueeze;
}

bool ReportList::CaptionFits(int column) const
{
    const QFontMetrics metrics(header()->font());
    // The tight rectangle covers only the drawn glyphs, and one pixel over is tolerated: a caption
    // 61 wide passes in a column of 60.
    return metrics.tightBoundingRect(headerItem()->text(column)).width() <= columnWidth(column) + 1;
}

void ReportList::SetListBackground(const QColor& colour)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colour);
    setPalette(colours);
}

void ReportList::SetRowDefaults(const QColor& text, const QColor& background)
{
    // Used by InsertRow from now on; rows already in the list keep their colours.
    m_rowText = text;
    m_rowBackground = background;
}

void ReportList::InsertRow(int row, const QStringList& texts)
{
    auto* item = new QTreeWidgetItem;
    const QTreeWidgetItem* headers = headerItem();
    for (int column = 0; column < columnCount(); ++column) {
        // Missing texts leave their cells empty, and texts beyond the last column are ignored.
        if (column < texts.size()) {
            item->setText(column, texts[column]);
            // Only a text that will be cut with an ellipsis needs its full form as a tool tip.
            if (m_overflow[static_cast<std::size_t>(column)] == Overflow::Ellipsis &&
                !FitsColumn(texts[column], column))
                item->setToolTip(column, texts[column]);
        }
        item->setTextAlignment(column, Qt::Alignment::fromInt(headers->textAlignment(column)));
    }
    // A row past either end is moved to that end, so 9 in a list of 4 rows becomes 4. The colours
    // are therefore set at the index the item really got.
    insertTopLevelItem(std::clamp(row, 0, RowCount()), item);
    SetRowColours(indexOfTopLevelItem(item), m_rowText, m_rowBackground);
}

bool ReportList::FitsColumn(const QString& text, int column) const
{
    // The focus frame margin plus one pixel on either side of the text: with a margin of 2, a
    // column of 60 holds a text of 54.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return fontMetrics().horizontalAdvance(text) + margins <= columnWidth(column);
}

void ReportList::Clear()
{
    // Rows removed, not the model reset clear() makes: that would lay out and repaint the
    // header too, and the whole list when it had no rows already.
    if (const int rows = topLevelItemCount())
        model()->removeRows(0, rows);
}

QString ReportList::RowText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void ReportList::SetRowName(int row, const QString& name)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // The first cell says it: a reader that says the row cell by cell then says the others' own
    // texts after it, one that says the focused cell still says the whole row.
    item->setData(0, Qt::AccessibleTextRole, name);
    // This replaces the tool tips InsertRow gave to cut texts.
    for (int column = 0; column < columnCount(); ++column)
        item->setToolTip(column, name);
}

QString ReportList::RowName(int row) const
{
    // Empty for a row that does not exist or was never given a name.
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, Qt::AccessibleTextRole).toString() : QString();
}

void ReportList::SetRowColours(int row, const QColor& text, const QColor& background)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    for (int column = 0; column < columnCount(); ++column) {
        item->setForeground(column, text);
        item->setBackground(column, background);
    }
}

QColor ReportList::RowTextColour(int row) const
{
    // SetRowColours paints all columns of a row alike, so the first stands for the row. A missing
    // row gives an invalid colour.
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->foreground(0).color() : QColor();
}

QColor ReportList::RowBackground(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->background(0).color() : QColor();
}

int ReportList::SelectionMark() const
{
    // Single selection leaves at most one item here.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ReportList::SetSelectionMark(int row)
{
    // Making the item current also selects it and has it remembered as the used row. A row that
    // does not exist, such as -1, clears the selection and leaves the remembered row alone.
    QTreeWidgetItem* item = topLevelItem(row);
    if (item)
        setCurrentItem(item);
    else
        clearSelection();
}

bool ReportList::event(QEvent* event)
{
    // Qt offers a key this way before it triggers a shortcut. Accepting it keeps a window's
    // shortcut on, say, Delete from taking the key, which then arrives in keyPressEvent.
    if (event->type() == QEvent::ShortcutOverride && ListKeyOf(*static_cast<QKeyEvent*>(event)) != ListKey::None) {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void ReportList::keyPressEvent(QKeyEvent* event)
{
    const ListKey key = ListKeyOf(*event);
    const int row = SelectionMark();
    if (key == ListKey::Move || key == ListKey::None) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // Taken even when no row is selected, so that Enter does not travel on to a dialog and press
    // its default button.
    event->accept();
    if (row < 0)
        return;
    switch (key) {
    case ListKey::Activate:
        emit RowActivated(row);
        break;
    case ListKey::Delete:
        emit DeleteKeyPressed(row);
        break;
    case ListKey::Menu: {
        // A key has no pointer position, so the menu is placed at the row's lower left corner, in
        // screen coordinates as for the mouse.
        const QRect place = visualRect(model()->index(row, 0));
        emit ContextMenuRequested(row, viewport()->mapToGlobal(place.bottomLeft()));
        break;
    }
    default:
        break;
    }
}

void ReportList::SelectUsedRow()
{
    if (SelectionMark() >= 0 || RowCount() == 0)
        return;
    int row = 0;
    if (m_usedRow >= 0) {
        // The old place is the fallback, capped at the last row: place 5 in a list of 3 rows
        // becomes 2. A row whose texts all match the remembered ones is preferred wherever it now
        // stands, the topmost if several do.
        row = std::min(m_usedRow, RowCount() - 1);
        for (int r = 0; r < RowCount(); ++r) {
            QStringList texts;
            for (int column = 0; column < columnCount(); ++column)
                texts << RowText(r, column);
            if (texts == m_usedTexts) {
                row = r;
                break;
            }
        }
    }
    SetSelectionMark(row);
}

void ReportList::focusInEvent(QFocusEvent* event)
{
    // The base makes the first row current on its own; the row used before stays the one used.
    const int usedRow = m_usedRow;
    const QStringList usedTexts = m_usedTexts;
    QTreeWidget::focusInEvent(event);
    m_usedRow = usedRow;
    m_usedTexts = usedTexts;
    // Focus by keyboard or program brings back the used row. With the mouse and no selection, the
    // current row set by the base is dropped instead; the change handler ignores an empty current
    // item, so the used row stays remembered.
    if (event->reason() != Qt::MouseFocusReason)
        SelectUsedRow();
    else if (SelectionMark() < 0)  // a click selects the row it hits
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // The focus frame drawn in paintEvent comes and goes with the focus, so the whole viewport is
    // repainted, here and in focusOutEvent.
    viewport()->update();
    // Qt tells a reader of the list's focus after this, and of its row before: the row again.
    QMetaObject::invokeMethod(this, &ReportList::TellCurrentRow, Qt::QueuedConnection);
}

void ReportList::TellCurrentRow()
{
    // This runs from the event queue, so focus or current row may be gone by now.
    if (!hasFocus() || !currentIndex().isValid() || !QAccessible::isActive())
        return;
    executeDelayedItemsLayout();  // a reader finds the rows of the layout
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    QAccessibleInterface* cell = table ? table->cellAt(currentIndex().row(), 0) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // Naming the cell as the child makes the event about the row instead of the list; the first
    // cell carries the name given by SetRowName.
    focus.setChild(list->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

void ReportList::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

void ReportList::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, so the focus frame ends up on top of them.
    QTreeWidget::paintEvent(event);
    if (!hasFocus())
        return;
    // Inside the viewport's edge by half the pen, so that it is whole at any scale.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.drawRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ReportList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // The right button leaves the selection and the focus where they are.
    const int row = SelectionMark();
    // The menu is for the selected row, even with the pointer over another; without a selection
    // nothing is sent.
    if (row >= 0)
        emit ContextMenuRequested(row, event->globalPosition().toPoint());
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The first click of the pair already went through mousePressEvent, which selects the row it
    // hits, so the selection gives the row.
    const int row = SelectionMark();
    if (row >= 0)
        emit DoubleClicked(row);
}

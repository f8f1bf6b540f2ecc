/*
 * Presents a group of labels to screen readers as one table, though no widget stands for it. The
 * constructor enters each label in a shared map, through which the label and container interfaces
 * find their table, and registers an interface that reads everything from the CellTable. Children
 * are numbered with the headers first and the cells after them, row by row. Selection is kept here
 * and announced as it changes. The destructor takes back both the map entries and the interface.
 */
#include "CellTable.h"

#include "AccessibleTree.h"
#include "Label.h"

#include <QAccessible>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>

namespace {

// One map serves all tables. The labels are compared by address only, and a label given to a
// second table belongs to that one from then on.
std::map<const QWidget*, CellTable*>& Tables()
{
    static std::map<const QWidget*, CellTable*> tables;
    return tables;
}

// The table itself has no widget of its own: its place and extent are its cells'.
class TableAccessible : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    explicit TableAccessible(const CellTable* table) : m_table(table) {}

    // The other methods test this before they use the table, and answer with null, 0 or an empty
    // value when it is gone.
    bool isValid() const override { return m_table && m_table->Owner(); }
    // With no object behind it, Qt cannot find this interface by a widget; it is reached by its
    // registered id.
    QObject* object() const override { return nullptr; }
    // Null until the owner's window has a native window.
    QWindow* window() const override { return isValid() ? m_table->Owner()->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return isValid() ? QAccessible::queryAccessibleInterface(m_table->Owner()) : nullptr;
    }
    int childCount() const override
    {
        return isValid() ? static_cast<int>(m_table->Headers().size() + m_table->Cells().size()) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (!isValid() || index < 0 || index >= childCount())
            return nullptr;
        // With 7 headers and 42 cells there are 49 children: child 6 is the last header and child
        // 10 is cell 10 - 7 = 3.
        const auto headers = static_cast<int>(m_table->Headers().size());
        const Label* label = index < headers ? m_table->Headers()[static_cast<std::size_t>(index)]
                                             : m_table->Cells()[static_cast<std::size_t>(index - headers)];
        return QAccessible::queryAccessibleInterface(const_cast<Label*>(label));
    }
    // The inverse of child: cell 3 behind 7 headers gives 10. An interface without a widget, or
    // with one that is no label of this table, gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!isValid() || !child || !child->object() || !child->object()->isWidgetType())
            return -1;
        const auto* widget = static_cast<const QWidget*>(child->object());
        const auto& headers = m_table->Headers();
        if (const auto at = std::find(headers.begin(), headers.end(), widget); at != headers.end())
            return static_cast<int>(at - headers.begin());
        const int cell = m_table->IndexOf(widget);
        return cell < 0 ? -1 : static_cast<int>(headers.size()) + cell;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Asks the labels in child order, and the first whose rectangle holds the point is taken;
        // a point in a gap between them gives null.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* cell = child(i);
            if (cell && cell->rect().contains(x, y))
                return cell;
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_table->Name() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // Starts as a null rectangle, which adds nothing to a union, so the result covers just the
        // labels.
        QRect extent;
        for (int i = 0; i < childCount(); ++i) {
            if (QAccessibleInterface* cell = child(i))
                extent |= cell->rect();
        }
        return extent;
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Matches the container's list, which leaves the table out under the same condition.
        state.invisible = !isValid() || !m_table->Showing();
        state.readOnly = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Rows count cells only: row 0 is the first row of cells, and the headers are reached through
    // the cells' own columnHeaderCells.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        Label* cell = isValid() ? m_table->Cell(row, column) : nullptr;
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    }
    // At most one cell is selected at a time, so the count is 0 or 1.
    int selectedCellCount() const override { return isValid() && m_table->Selected() ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        // This also covers a table that is gone, as the count is then 0.
        if (!selectedCellCount())
            return {};
        return {QAccessible::queryAccessibleInterface(const_cast<Label*>(m_table->Selected()))};
    }
    // The header's accessible name is given, which may say more than the label shows.
    QString columnDescription(int column) const override
    {
        const Label* header = isValid() ? m_table->Header(column) : nullptr;
        return header ? header->accessibleName() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return isValid() ? m_table->Columns() : 0; }
    int rowCount() const override { return isValid() ? m_table->Rows() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // The calendar chooses the selected day; the reader only reads it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Turns null when the table is destroyed, which is what isValid relies on.
    QPointer<const CellTable> m_table;
};

// The reader hears the cell's selected state as it is now.
void TellSelection(const Label* cell, QAccessible::Event change)
{
    // The cell is null when nothing was selected before, or when the selection is being cleared.
    if (!cell || cell->isHidden())
        return;  // a hidden table is not there for the reader
    QAccessibleEvent event(const_cast<Label*>(cell), change);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

// The cells come row by row, columns to a row; Cell and the labels' row and column numbers depend
// on this order. The owner is also the QObject parent, so the table is destroyed with it at the
// latest.
CellTable::CellTable(QWidget* owner, const QString& name, int columns, std::vector<Label*> cells,
                     std::vector<Label*> headers)
    : QObject(owner),
      m_owner(owner),
      m_name(name),
      m_columns(columns),
      m_cells(std::move(cells)),
      m_headers(std::move(headers))
{
    // Comes first so that the factory is in place before anyone asks for these labels' interfaces.
    UseAccessibleTree();
    for (const Label* label : m_cells)
        Tables()[label] = this;
    for (const Label* label : m_headers)
        Tables()[label] = this;
    // Qt keeps the interface from here on and knows it by this id, so it must be released through
    // Qt and not with delete.
    m_accessibleId = QAccessible::registerAccessibleInterface(new TableAccessible(this));
}

CellTable::~CellTable()
{
    // Without this, Of would hand out a pointer to a destroyed table. Matching by table, not by
    // label, spares the entries of labels that another table has taken over since.
    std::erase_if(Tables(), [this](const auto& entry) { return entry.second == this; });
    QAccessible::deleteAccessibleInterface(m_accessibleId);
}

Label* CellTable::Cell(int row, int column) const
{
    if (row < 0 || row >= Rows() || column < 0 || column >= m_columns)
        return nullptr;
    // Row 2, column 3 of a table with 7 columns is cell 2 * 7 + 3 = 17.
    return m_cells[static_cast<std::size_t>(row * m_columns + column)];
}

Label* CellTable::Header(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_headers.size()))
        return nullptr;
    return m_headers[static_cast<std::size_t>(column)];
}

// Gives -1 for headers as well as for foreign widgets; the labels use this to tell cells from
// headers.
int CellTable::IndexOf(const QWidget* cell) const
{
    const auto at = std::find(m_cells.begin(), m_cells.end(), cell);
    return at == m_cells.end() ? -1 : static_cast<int>(at - m_cells.begin());
}

bool CellTable::IsHeader(const QWidget* label) const
{
    return std::find(m_headers.begin(), m_headers.end(), label) != m_headers.end();
}

// One cell that is not hidden is enough. Headers do not count, and a table without cells is not
// showing.
bool CellTable::Showing() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](const Label* cell) { return !cell->isHidden(); });
}

void CellTable::SetSelected(const Label* cell)
{
    // Choosing the same cell again announces nothing, and a label that is no cell of this table
    // leaves the selection alone. Null clears it.
    if (cell == m_selected || (cell && IndexOf(cell) < 0))
        return;
    const Label* before = m_selected;
    // The selection changes before the events go out, because a reader may ask for the cell's
    // state on receiving them, and that state is read from m_selected.
    m_selected = cell;
    // The old cell is reported first, so a reader hears one cell let go before the next is taken.
    TellSelection(before, QAccessible::SelectionRemove);
    TellSelection(m_selected, QAccessible::SelectionAdd);
}

QAccessibleInterface* CellTable::Accessible() const
{
    // The same pointer comes back for as long as the table lives, which lets containers find the
    // table in their list by comparing pointers.
    return QAccessible::accessibleInterface(m_accessibleId);
}

CellTable* CellTable::Of(const QWidget* label)
{
    // Null, or a label in no table, is simply not found and gives null.
    const auto found = Tables().find(label);
    return found == Tables().end() ? nullptr : found->second;
}

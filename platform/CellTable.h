#pragma once
// Labels that a screen reader reads as one table: rows and columns of cells, each knowing its
// place, the column headers above them and the one selected cell (the displayed day). In the
// tree of its owner the table stands where its first label would, while any of its cells shows.

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class Label;
class QAccessibleInterface;
class QWidget;

class CellTable : public QObject {
    Q_OBJECT
public:
    // cells row by row, `columns` to a row; headers one per column, or none. The labels are
    // children of owner.
    CellTable(QWidget* owner, const QString& name, int columns, std::vector<Label*> cells,
              std::vector<Label*> headers = {});
    ~CellTable() override;

    QWidget* Owner() const { return m_owner; }
    QString Name() const { return m_name; }
    int Rows() const { return Columns() == 0 ? 0 : static_cast<int>(m_cells.size()) / Columns(); }
    int Columns() const { return m_columns; }
    // nullptr outside the table.
    Label* Cell(int row, int column) const;
    Label* Header(int column) const;
    // Index of a cell, row by row; -1 for a label that is none of its cells.
    int IndexOf(const QWidget* cell) const;
    bool IsHeader(const QWidget* label) const;
    // The headers, then the cells.
    const std::vector<Label*>& Headers() const { return m_headers; }
    const std::vector<Label*>& Cells() const { return m_cells; }
    // Whether any cell shows (is not hidden).
    bool Showing() const;

    // Selects one cell (nullptr: none); the reader hears the states that changed.
    void SetSelected(const Label* cell);
    const Label* Selected() const { return m_selected; }

    // The table's accessible interface, the same one as long as the table lives.
    QAccessibleInterface* Accessible() const;
    // The table a cell or header belongs to; nullptr for any other widget.
    static CellTable* Of(const QWidget* label);

private:
    QPointer<QWidget> m_owner;
    QString m_name;
    int m_columns;
    std::vector<Label*> m_cells;
    std::vector<Label*> m_headers;
    const Label* m_selected = nullptr;
    unsigned m_accessibleId = 0;
};

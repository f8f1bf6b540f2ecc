#pragma once
// A report list: columns with header texts, rows of texts each in its own text and background
// colour, one row selected at a time across its full width, within a thin border. A double
// click and a right click act on the selected row: the right click does not move the selection.
// From the keyboard the arrows, Page Up/Down, Home and End move the selection; Enter, Delete and
// the menu key (or Shift+F10) act on the selected row. Entering the list selects a row when none
// is: the one last used, else the first, so that the first key acts; a focused list draws a
// dotted frame inside its border. The list keeps these keys from the
// window's accelerators (it accepts their shortcut override).
// A text wider than its column is clipped, or in a column for names shows its beginning with an
// ellipsis and is whole in a tooltip, or in a squeezed column is drawn smaller and narrower to
// fit (down to three quarters of its height and kMinSqueeze of its width; clipped beyond).

#include <QColor>
#include <QStringList>
#include <QTreeWidget>

#include <vector>

class QStyledItemDelegate;

class ReportList : public QTreeWidget {
    Q_OBJECT
public:
    enum class Align { Left, Centre, Right };
    enum class Overflow { Clip, Ellipsis, Squeeze };
    static constexpr double kMinSqueeze = 0.45;

    explicit ReportList(QWidget* parent = nullptr);

    // Appends a column; its header and its cells take the alignment. A screen reader says the
    // spoken text for the header (the header without the blanks that space its letters).
    void AddColumn(const QString& header, Align align, int widthPixels, Overflow overflow = Overflow::Clip);

    void SetColumnOverflow(int column, Overflow overflow);
    // Whether a cell's text shows whole: it fits, or its column squeezes it readably.
    bool ShowsWhole(int row, int column) const;
    // Whether a column's caption shows whole: centred, its ink may lose under a pixel at each end.
    bool CaptionFits(int column) const;

    // The ground where there are no rows, and the colours a new row starts with.
    void SetListBackground(const QColor& colour);
    void SetRowDefaults(const QColor& text, const QColor& background);

    int RowCount() const { return topLevelItemCount(); }
    // Inserts a row before `row` (at the end when `row` is past it); texts fill the columns
    // from the first.
    void InsertRow(int row, const QStringList& texts);
    void Clear();

    QString RowText(int row, int column) const;
    // What a screen reader says for a row, said by its first cell, and its tooltip in every
    // column (a row's texts may leave out what its place in the list tells the eye).
    void SetRowName(int row, const QString& name);
    QString RowName(int row) const;
    void SetRowColours(int row, const QColor& text, const QColor& background);
    QColor RowTextColour(int row) const;
    QColor RowBackground(int row) const;

    // The selected row, or -1 when none is.
    int SelectionMark() const;
    void SetSelectionMark(int row);
    // Selects a row when none is: the one last used (a row with its texts, else the row at its
    // place, else the last), else the first. The list does it when it gets the focus; its owner
    // after filling it again while it has the focus.
    void SelectUsedRow();

signals:
    // A double click anywhere in the list while a row is selected.
    void DoubleClicked(int row);
    // A right click while a row is selected; globalPos is where the mouse is. From the keyboard,
    // the row's lower left corner.
    void ContextMenuRequested(int row, const QPoint& globalPos);
    // Enter, and Delete, on the selected row.
    void RowActivated(int row);
    void DeleteKeyPressed(int row);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool FitsColumn(const QString& text, int column) const;
    // Tells a screen reader that the current row has the focus.
    void TellCurrentRow();

    QStyledItemDelegate* m_clip;     // draws the Clip columns
    QStyledItemDelegate* m_squeeze;  // draws the Squeeze columns
    std::vector<Overflow> m_overflow;
    QColor m_rowText{Qt::black};
    QColor m_rowBackground{Qt::white};
    // The row last selected: its place and its texts.
    int m_usedRow = -1;
    QStringList m_usedTexts;
};

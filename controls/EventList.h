#pragma once
// A list of calendar items: each row remembers its kind and the index of its record in the
// store. Rows are coloured by kind; a double click shows the item's details; a right click on
// a schedule row offers to edit or delete it.

#include "platform/ReportList.h"
#include "view/ViewStyles.h"

class CEventList : public ReportList {
    Q_OBJECT
public:
    static constexpr int kCapacity = 512;

    explicit CEventList(QWidget* parent = nullptr);

    // Appends a row with the CP932 text in the first column.
    void AddItem(int row, const char* text, int kind, int ref);
    // Appends a row with the day (" 5") in the first column and the CP932 text in the second.
    void AddDatedItem(int row, int day, const char* text, int kind, int ref);

    int Kind(int row) const { return m_nKind[row]; }
    int Ref(int row) const { return m_nRef[row]; }

    void OnDoubleClick(int row);
    void OnContextMenu(int row, const QPoint& globalPos);

    int m_nKind[kCapacity] = {};
    int m_nRef[kCapacity] = {};

private:
    // Stores the row's kind and reference and inserts its texts in the kind's colour.
    void AddRow(int row, const QStringList& texts, int kind, int ref);
};

#pragma once
// A list of calendar items: each row remembers which entry it shows (its kind and its index in
// the store's table of that kind) and is coloured by its kind. A double click asks for the
// item's details and Enter activates the row; the menu of a right click (or the menu key) on an
// appointment asks to edit or delete it, and so does Delete.

#include "platform/ReportList.h"
#include "viewmodel/ViewStyles.h"

#include <vector>

// The entry a row shows.
struct EventRef {
    EventKind kind = KindAlmanacDay;
    int index = -1;  // in the store table of its kind
};

class CEventList : public ReportList {
    Q_OBJECT
public:
    static constexpr int kCapacity = 512;

    explicit CEventList(QWidget* parent = nullptr);

    // Removes every row.
    void ClearRows();
    // Appends a row with the texts in its columns, in the colour of the entry's kind; rows past
    // the capacity are dropped.
    void AddRow(const QStringList& texts, EventRef ref);
    // The entry of a row; nullptr for a row that does not exist.
    const EventRef* RowRef(int row) const;

    void OnDoubleClick(int row);
    void OnContextMenu(int row, const QPoint& globalPos);

signals:
    void DetailsRequested(EventRef ref);
    void Activated(EventRef ref);
    void EditRequested(EventRef ref);
    void DeleteRequested(EventRef ref);
    // The Delete key on an appointment's row: a key is easily hit, so the owner asks first.
    void DeleteKeyRequested(EventRef ref);

private:
    std::vector<EventRef> m_refs;  // by row
};

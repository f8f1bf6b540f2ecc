#pragma once
// A list of calendar items: each row remembers the event it shows and is coloured by its kind. A double click asks for
// the item's details and Enter activates the row; the menu of a right click (or the menu key) on an appointment its
// source lets edit asks to edit or delete it, and so does Delete.

#include "definitions/Event.h"
#include "platform/ReportList.h"
#include "viewmodel/ViewStyles.h"

#include <vector>

class CEventList : public ReportList {
    Q_OBJECT
public:
    static constexpr int kCapacity = 512;

    explicit CEventList(QWidget* parent = nullptr);

    // The ground and the new rows' colours, as the desktop's palette has them (rows there keep theirs).
    void ApplyColours();

    // Removes every row.
    void ClearRows();
    // Appends a row with the texts in its columns, in the colour of the entry's kind, and its
    // spoken name when it has one; rows past the capacity are dropped.
    // `colour`: the row's text colour, when not its kind's.
    void AddRow(const QStringList& texts, const Event& event, const QString& name = {}, const QColor& colour = {});
    // The event of a row; nullptr for a row that does not exist.
    const Event* RowEvent(int row) const;

    void OnDoubleClick(int row);
    void OnContextMenu(int row, const QPoint& globalPos);

signals:
    void DetailsRequested(const Event& event);
    void Activated(const Event& event);
    void EditRequested(const Event& event);
    void DeleteRequested(const Event& event);
    // The Delete key on an appointment's row: a key is easily hit, so the owner asks first.
    void DeleteKeyRequested(const Event& event);

private:
    std::vector<Event> m_events;  // by row
};

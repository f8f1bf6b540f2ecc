/*
 * Keeps an Event beside each row of a report list and turns the list's row signals into signals
 * that carry that event. m_events runs parallel to the rows, so rows must be added with AddRow and
 * removed with ClearRows to keep the two in step. RowEvent is the common lookup for every handler.
 * Editing and deleting are only requested, and only for editable events; the owner does the work.
 */
#include "EventList.h"

#include "resources/Ids.h"
#include "resources/Menus.h"
#include "view/LabelCtrl.h"
#include "viewmodel/EventKinds.h"

#include <QMenu>

namespace {

QString Text(std::string_view utf8)
{
    // The length is passed because a string_view need not end in a NUL.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

CEventList::CEventList(QWidget* parent) : ReportList(parent)
{
    ApplyColours();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &ReportList::DoubleClicked, this, &CEventList::OnDoubleClick);
    connect(this, &ReportList::ContextMenuRequested, this, &CEventList::OnContextMenu);
    connect(this, &ReportList::RowActivated, this, [this](int row) {
        if (const Event* ref = RowEvent(row))
            emit Activated(*ref);
    });
    connect(this, &ReportList::DeleteKeyPressed, this, [this](int row) {
        if (const Event* ref = RowEvent(row); ref && ref->editable)
            emit DeleteKeyRequested(*ref);
    });
}

void CEventList::ApplyColours()
{
    SetListBackground(ToQColor(kListBackground));
    SetRowDefaults(ToQColor(kRowText), ToQColor(kRowBackground));
}

void CEventList::ClearRows()
{
    Clear();
    m_events.clear();
}

void CEventList::AddRow(const QStringList& texts, const Event& event, const QString& name, const QColor& colour)
{
    const int row = RowCount();
    // Rows 0 to 511 fit; a 513th is dropped without notice to the caller.
    if (row >= kCapacity)
        return;
    // Brings the vector to exactly row entries, so that push_back puts the event at index row.
    m_events.resize(static_cast<std::size_t>(row));
    m_events.push_back(event);
    InsertRow(row, texts);
    if (!name.isEmpty())
        SetRowName(row, name);
    // A given colour wins over the kind's; a kind outside the range keeps the row defaults.
    if (colour.isValid())
        SetRowColours(row, colour, ToQColor(kRowBackground));
    else if (event.kind >= KindAlmanacDay && event.kind < KindCount)
        SetRowColours(row, ToQColor(FactsOf(event.kind).colour), ToQColor(kRowBackground));
}

const Event* CEventList::RowEvent(int row) const
{
    if (row < 0 || row >= RowCount() || static_cast<std::size_t>(row) >= m_events.size())
        return nullptr;
    return &m_events[static_cast<std::size_t>(row)];
}

void CEventList::OnDoubleClick(int row)
{
    if (const Event* ref = RowEvent(row))
        emit DetailsRequested(*ref);
}

void CEventList::OnContextMenu(int row, const QPoint& globalPos)
{
    const Event* ref = RowEvent(row);
    if (!ref || !ref->editable)
        return;
    // Copied because the menu runs its own event loop, during which the rows may be rebuilt and
    // ref left dangling.
    const Event chosen = *ref;
    // The schedule item menu: its items ask the owner, with the row's entry.
    QMenu menu(this);
    for (const MenuPopup& popup : MenuResource(ids::kMenuScheduleItem)) {
        for (const MenuItem& item : popup.items) {
            // Command 0 marks a separator. Other items carry their command as the action's data,
            // which is compared once the menu closes.
            if (item.command == 0)
                menu.addSeparator();
            else
                menu.addAction(Text(item.text))->setData(item.command);
        }
    }
    const QAction* action = menu.exec(globalPos);
    if (!action)
        return;
    if (action->data().toInt() == ids::kEditSchedule)
        emit EditRequested(chosen);
    else if (action->data().toInt() == ids::kDeleteSchedule)
        emit DeleteRequested(chosen);
}

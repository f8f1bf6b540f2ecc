#include "EventList.h"

#include "MemoDlg.h"
#include "calendar/Cp932.h"
#include "definitions/HolidayNames.h"
#include "definitions/TavrineDoc.h"
#include "platform/QtText.h"
#include "platform/ResourceWidgets.h"
#include "resources/Ids.h"
#include "view/LabelCtrl.h"

#include <QMenu>

namespace {

inline constexpr Cp932Literal kInBetweenMemo{"休日と休日にはさまれた日は\n休日となる"};

const QColor kListBackground(220, 250, 250);
const QColor kRowBackground(245, 255, 225);

}  // namespace

CEventList::CEventList(QWidget* parent) : ReportList(parent)
{
    SetListBackground(kListBackground);
    SetRowDefaults(QColor(20, 20, 160), kRowBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);  // a narrow column clips its text instead of eliding it
    connect(this, &ReportList::DoubleClicked, this, &CEventList::OnDoubleClick);
    connect(this, &ReportList::ContextMenuRequested, this, &CEventList::OnContextMenu);
}

void CEventList::AddRow(int row, const QStringList& texts, int kind, int ref)
{
    if (row < 0 || row >= kCapacity)
        return;
    m_nKind[row] = kind;
    m_nRef[row] = ref;
    InsertRow(row, texts);
    if (kind >= KindAlmanacDay && kind <= KindSchedule)
        SetRowColours(row, ToQColor(kEventKindColors[kind]), kRowBackground);
}

void CEventList::AddItem(int row, const char* text, int kind, int ref)
{
    AddRow(row, {FromCp932(text)}, kind, ref);
}

void CEventList::AddDatedItem(int row, int day, const char* text, int kind, int ref)
{
    AddRow(row, {QString::asprintf("% 2d", day), FromCp932(text)}, kind, ref);
}

void CEventList::OnDoubleClick(int row)
{
    CTavrineDoc* doc = CurrentDocument();
    if (!doc || row < 0 || row >= kCapacity)
        return;
    const CCalendar& c = doc->m_calendar;
    const int ref = m_nRef[row];
    const char* title = nullptr;
    const char* memo = nullptr;
    switch (m_nKind[row]) {
    case KindAlmanacDay:
        title = c.m_almanacDays[ref].name;
        memo = c.m_almanacDays[ref].note;
        break;
    case KindHoliday:
        title = c.m_holidays[ref].name;
        memo = c.m_holidays[ref].note;
        break;
    case KindExtraHoliday:
        title = kInBetweenHolidayName.c_str();
        memo = kInBetweenMemo.c_str();
        break;
    case KindUserDay:
        title = c.m_userDays[ref].name;
        memo = c.m_userDays[ref].note;
        break;
    case KindSchedule:
        title = c.m_schedules[ref].title;
        memo = c.m_schedules[ref].body;
        break;
    default:
        return;
    }
    CMemoDlg dialog;
    dialog.m_strTitle = title;
    dialog.m_strMemo = memo;
    dialog.DoModal();
}

void CEventList::OnContextMenu(int row, const QPoint& globalPos)
{
    if (row < 0 || row >= kCapacity || m_nKind[row] != KindSchedule)
        return;
    const std::vector<QMenu*> menus = BuildMenus(ids::kMenuScheduleItem, this);
    if (!menus.empty())
        menus.front()->exec(globalPos);
    for (QMenu* menu : menus)
        menu->deleteLater();
}

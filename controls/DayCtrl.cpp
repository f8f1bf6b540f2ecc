#include "DayCtrl.h"

#include "CurrentView.h"
#include "definitions/TavrineDoc.h"

#include <QMouseEvent>

namespace {

const TextStyle& DayStyle(CellTone tone)
{
    return kDayCellStyles[static_cast<int>(tone)];
}

// Leading cells of the previous month show days of 23 and more, trailing cells of the next
// month days of 14 and less.
constexpr int kLastNextMonthDay = 14;

}  // namespace

CDayCtrl::CDayCtrl(QWidget* parent) : CLabelCtrl(parent)
{
    SetAlignment(Align::Right);
}

void CDayCtrl::SetDayText()
{
    SetText(QString::asprintf("%2d", m_nDay > 0 ? m_nDay : -m_nDay));
    if (m_nDay <= 0)
        SetOtherMonthColors();
}

void CDayCtrl::SetHolidayColors()
{
    ApplyStyle(DayStyle(CellTone::Red));
}

void CDayCtrl::SetSaturdayColors()
{
    ApplyStyle(DayStyle(CellTone::Blue));
}

void CDayCtrl::SetWeekdayColors()
{
    ApplyStyle(DayStyle(CellTone::Black));
}

void CDayCtrl::SetOtherMonthColors()
{
    ApplyStyle(DayStyle(CellTone::OtherMonth));
}

void CDayCtrl::OnLButtonDown()
{
    CTavrineDoc* doc = CurrentDocument();
    if (!doc)
        return;
    int year = doc->m_calendar.m_year, month = doc->m_calendar.m_month, day = m_nDay;
    if (m_nDay < 0) {
        day = -m_nDay;
        month += day > kLastNextMonthDay ? -1 : 1;
        NormalizeDate(year, month, day);
    }
    doc->SetDisplayedDate(year, month, day);
    RefreshCurrentView();
}

void CDayCtrl::OnRButtonDown()
{
    CTavrineDoc* doc = CurrentDocument();
    if (!doc)
        return;
    doc->CreateSchedule();
    RefreshCurrentView();
}

void CDayCtrl::mousePressEvent(QMouseEvent* event)
{
    CLabelCtrl::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonDown();
    else if (event->button() == Qt::RightButton)
        OnRButtonDown();
}

/*
 * Shows one day's text through the label base class and turns left and right presses into signals
 * that carry the date last given to ShowDay; other buttons emit nothing here.
 */
#include "DayCtrl.h"

#include <QMouseEvent>

CDayCtrl::CDayCtrl(QWidget* parent) : CLabelCtrl(parent)
{
    SetAlignment(Align::Right);
    SetFocusFrame(true);
}

void CDayCtrl::ShowDay(const QString& text, const TextStyle& style, const DateTriple& date, const QString& name)
{
    SetSpokenName(name);
    SetText(text);
    ApplyStyle(style);
    m_date = date;
}

void CDayCtrl::mousePressEvent(QMouseEvent* event)
{
    CLabelCtrl::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Clicked(m_date);
    else if (event->button() == Qt::RightButton)
        emit NewAppointmentRequested(m_date);
}

#pragma once
// One cell of the month grid: the text and colours the view model made for a day, and the
// day's date. A left click asks to show the date; a right click asks for a new appointment.

#include "calendar/CivilDate.h"
#include "view/LabelCtrl.h"

class CDayCtrl : public CLabelCtrl {
    Q_OBJECT
public:
    explicit CDayCtrl(QWidget* parent = nullptr);

    // Shows a day: its text in its style, and remembers its date for a click.
    void ShowDay(const QString& text, const TextStyle& style, const DateTriple& date);
    const DateTriple& Date() const { return m_date; }

signals:
    void Clicked(const DateTriple& date);
    void NewAppointmentRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    DateTriple m_date;
};

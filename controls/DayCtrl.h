#pragma once
// One cell of the month grid: the text and colours the view model made for a day, its spoken
// name, and the day's date. A left click asks to show the date; a right click asks for a new
// appointment on the date.

#include "calendar/CivilDate.h"
#include "view/LabelCtrl.h"

class CDayCtrl : public CLabelCtrl {
    Q_OBJECT
public:
    explicit CDayCtrl(QWidget* parent = nullptr);

    // Shows a day: its text in its style and its name for a screen reader, and remembers its
    // date for a click.
    void ShowDay(const QString& text, const TextStyle& style, const DateTriple& date, const QString& name);
    const DateTriple& Date() const { return m_date; }

signals:
    void Clicked(const DateTriple& date);
    void NewAppointmentRequested(const DateTriple& date);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    DateTriple m_date;
};

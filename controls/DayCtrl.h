#pragma once
// One cell of the month grid: a day number in one of four colour schemes. A left click shows
// the cell's date; a right click starts a new appointment on the displayed date.

#include "view/LabelCtrl.h"

class CDayCtrl : public CLabelCtrl {
    Q_OBJECT
public:
    explicit CDayCtrl(QWidget* parent = nullptr);

    // "%2d" of the day; a day of another month also gets the other-month colours.
    void SetDayText();
    void SetHolidayColors();
    void SetSaturdayColors();
    void SetWeekdayColors();
    void SetOtherMonthColors();

    void OnLButtonDown();
    void OnRButtonDown();

    int m_nDay = 0;  // day of the displayed month, or minus the day of an adjacent month

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

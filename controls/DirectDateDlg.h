#pragma once
// The direct move: a year, a month and a day typed as numbers.

#include "platform/TemplateDialog.h"

class CDirectDateDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CDirectDateDlg(QWidget* parent = nullptr);

    int m_nMonth = 0;
    int m_nYear = 0;
    int m_nDay = 0;

    // A date that does not exist (February 30) is refused with a message; the dialog stays open
    // with the fields as typed. One outside the calendar's years is the caller's to refuse.
    void accept() override;

protected:
    // Month, year, day: the first field that is not a number is the one reported.
    void Exchange(DataExchange& exchange) override;
};

/*
 * Takes a typed year, month and day through Exchange and closes with kOk only when IsValidDate
 * accepts them; otherwise it shows a message and stays open.
 */
#include "DirectDateDlg.h"

#include "calendar/CivilDate.h"
#include "platform/QtHost.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"

CDirectDateDlg::CDirectDateDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogDirectDate), parent) {}

void CDirectDateDlg::Exchange(DataExchange& exchange)
{
    exchange.Integer(ids::kMonthField, m_nMonth);
    exchange.Integer(ids::kYearField, m_nYear);
    exchange.Integer(ids::kDayField, m_nDay);
}

void CDirectDateDlg::accept()
{
    if (!UpdateData(true))
        return;
    if (!IsValidDate(m_nYear, m_nMonth, m_nDay)) {
        // The month is judged first because the day's message needs a real month for DaysInMonth:
        // 2023/2/30 names 28 as the last day and focuses the day field, while month 13 focuses the
        // month field.
        const bool month = m_nMonth >= 1 && m_nMonth <= 12;
        ShowMessage(month ? QStringLiteral("%1年%2月%3日という日はありません。%2月は%4日までです。")
                                .arg(m_nYear)
                                .arg(m_nMonth)
                                .arg(m_nDay)
                                .arg(DaysInMonth(m_nYear, m_nMonth))
                          : QStringLiteral("%1月という月はありません。月は1から12です。").arg(m_nMonth));
        if (QWidget* field = ControlWidget(month ? ids::kDayField : ids::kMonthField))
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
    EndDialog(kOk);
}

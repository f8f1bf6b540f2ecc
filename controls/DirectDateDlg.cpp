#include "DirectDateDlg.h"

#include "resources/Dialogs.h"
#include "resources/Ids.h"

CDirectDateDlg::CDirectDateDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogDirectDate), parent) {}

void CDirectDateDlg::Exchange(DataExchange& exchange)
{
    exchange.Integer(ids::kMonthField, m_nMonth);
    exchange.Integer(ids::kYearField, m_nYear);
    exchange.Integer(ids::kDayField, m_nDay);
}

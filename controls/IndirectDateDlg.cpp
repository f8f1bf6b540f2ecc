#include "IndirectDateDlg.h"

#include "resources/Dialogs.h"
#include "resources/Ids.h"

CIndirectDateDlg::CIndirectDateDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogIndirectDate), parent)
{
}

void CIndirectDateDlg::Exchange(DataExchange& exchange)
{
    exchange.Integer(ids::kAmountField, m_nAmount);
    exchange.ComboText(ids::kUnitBox, m_strUnit);
}

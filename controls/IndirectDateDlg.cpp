#include "IndirectDateDlg.h"

#include "resources/Dialogs.h"
#include "resources/Ids.h"

namespace {

constexpr int kAmountField = 1009;
constexpr int kUnitBox = 1014;

}  // namespace

CIndirectDateDlg::CIndirectDateDlg(QWidget* parent)
    : TemplateDialog(*DialogResource(ids::kDialogIndirectDate), parent)
{
}

void CIndirectDateDlg::Exchange(DataExchange& exchange)
{
    exchange.Integer(kAmountField, m_nAmount);
    exchange.ComboText(kUnitBox, m_strUnit);
}

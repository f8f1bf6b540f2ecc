#include "DirectDateDlg.h"

#include "resources/Dialogs.h"
#include "resources/Ids.h"

namespace {

constexpr int kYearField = 1006;
constexpr int kMonthField = 1007;
constexpr int kDayField = 1008;

}  // namespace

CDirectDateDlg::CDirectDateDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogDirectDate), parent) {}

void CDirectDateDlg::Exchange(DataExchange& exchange)
{
    exchange.Integer(kMonthField, m_nMonth);
    exchange.Integer(kYearField, m_nYear);
    exchange.Integer(kDayField, m_nDay);
}

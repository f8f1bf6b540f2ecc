#include "SettingsDlg.h"

#include "resources/Dialogs.h"
#include "resources/Ids.h"

namespace {

constexpr int kStartupBox = 1033;

}  // namespace

CSettingsDlg::CSettingsDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogSettings), parent) {}

void CSettingsDlg::Exchange(DataExchange& exchange)
{
    exchange.Check(kStartupBox, m_bStartup);
}

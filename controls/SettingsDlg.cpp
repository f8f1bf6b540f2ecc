/*
 * Passes one tick box's state to and from a flag; nothing here acts on it.
 */
#include "SettingsDlg.h"

#include "resources/Dialogs.h"
#include "resources/Ids.h"

CSettingsDlg::CSettingsDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogSettings), parent) {}

void CSettingsDlg::Exchange(DataExchange& exchange)
{
    exchange.Check(ids::kStartupBox, m_bStartup);
}

#pragma once
// The settings: whether the program is registered to start with the desktop session.

#include "platform/TemplateDialog.h"

class CSettingsDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CSettingsDlg(QWidget* parent = nullptr);

    bool m_bStartup = false;  // the tick box "スタートアップに登録", read back on OK

protected:
    void Exchange(DataExchange& exchange) override;
};

#pragma once
// The indirect move: a signed amount and a unit such as "週後", chosen or typed.

#include "platform/TemplateDialog.h"

#include <string>

class CIndirectDateDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CIndirectDateDlg(QWidget* parent = nullptr);

    int m_nAmount = 0;
    std::string m_strUnit;  // as chosen or typed

    // A unit other than the eight is refused with a message that names them; the dialog stays
    // open with the text as typed.
    void accept() override;

protected:
    void Exchange(DataExchange& exchange) override;
};

#pragma once
// The details of a list item, read-only: its title and its memo.

#include "platform/TemplateDialog.h"

#include <string>

class CMemoDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CMemoDlg(QWidget* parent = nullptr);

    std::string m_strMemo;   // in
    std::string m_strTitle;  // in

protected:
    void Exchange(DataExchange& exchange) override;
    void OnOpen() override;
};

// The character formats of the title and the text fields of the schedule and memo dialogs.
void ApplyNoteFormats(TemplateDialog& dialog);

/*
 * Declares a template dialog that adds only its constructor to the base.
 */
#pragma once
// The about box.

#include "platform/TemplateDialog.h"

class CAboutDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

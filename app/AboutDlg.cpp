/*
 * Builds the about box from the dialog template found under ids::kDialogAbout.
 */
#include "AboutDlg.h"

#include "resources/Dialogs.h"
#include "resources/Ids.h"

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogAbout), parent) {}

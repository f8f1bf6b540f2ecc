/*
 * Shows a title and a memo handed over in the members, and gives the note fields their font and
 * colours. ApplyNoteFormats finds the fields by id in whatever TemplateDialog it is given, so the
 * schedule dialog uses it too.
 */
#include "MemoDlg.h"

#include "resources/Dialogs.h"
#include "resources/Ids.h"

namespace {

struct FieldFormat {
    int id;
    int points;
    QColor background;
};
const FieldFormat kFormats[] = {
    {ids::kTitleField, 10, QColor(230, 250, 240)},
    {ids::kTextField, 9, QColor(240, 250, 230)},
};

}  // namespace

void ApplyNoteFormats(TemplateDialog& dialog)
{
    for (const FieldFormat& format : kFormats) {
        QWidget* field = dialog.ControlWidget(format.id);
        // A dialog without this field is left as it is.
        if (!field)
            continue;
        field->setFont(ResourceFont("ＭＳ ゴシック", format.points));
        // Changing a copy of the field's palette keeps its other colour roles.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, QColor(20, 20, 250));
        palette.setColor(QPalette::Base, format.background);
        field->setPalette(palette);
    }
}

CMemoDlg::CMemoDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogMemo), parent) {}

void CMemoDlg::Exchange(DataExchange& exchange)
{
    exchange.Text(ids::kTextField, m_strMemo);
    exchange.Text(ids::kTitleField, m_strTitle);
}

void CMemoDlg::OnOpen()
{
    ApplyNoteFormats(*this);
}

/*
 * Takes an amount and a unit through Exchange and closes with kOk only when IsDistanceUnit accepts
 * the unit's text; otherwise it shows a message, focuses the unit box and stays open.
 */
#include "IndirectDateDlg.h"

#include "platform/QtHost.h"
#include "platform/QtText.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"
#include "viewmodel/Navigation.h"

CIndirectDateDlg::CIndirectDateDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogIndirectDate), parent)
{
}

void CIndirectDateDlg::Exchange(DataExchange& exchange)
{
    exchange.Integer(ids::kAmountField, m_nAmount);
    exchange.ComboText(ids::kUnitBox, m_strUnit);
}

void CIndirectDateDlg::accept()
{
    if (!UpdateData(true))
        return;
    if (!IsDistanceUnit(m_strUnit.c_str())) {
        const QString unit = ToQString(m_strUnit);
        const QString units = QStringLiteral("日前、日後、週前、週後、月前、月後、年前、年後");
        // An empty unit gets its own wording, since quoting it would show an empty pair of
        // brackets.
        ShowMessage(unit.isEmpty()
                        ? QStringLiteral("単位を選んでください（%1）。").arg(units)
                        : QStringLiteral("「%1」は単位ではありません。%2のどれかを選んでください。").arg(unit, units));
        if (QWidget* box = ControlWidget(ids::kUnitBox))
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    EndDialog(kOk);
}

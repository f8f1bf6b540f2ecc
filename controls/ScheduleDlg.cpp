#include "ScheduleDlg.h"

#include "MemoDlg.h"
#include "io/Digits.h"
#include "platform/QtHost.h"
#include "platform/QtText.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"
#include "viewmodel/ViewNames.h"

#include <QComboBox>

CScheduleDlg::CScheduleDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogSchedule), parent) {}

void CScheduleDlg::Exchange(DataExchange& exchange)
{
    exchange.Text(ids::kTitleField, m_strTitle, m_check.text);
    exchange.Text(ids::kTextField, m_strBody, m_check.text);
    exchange.ComboText(ids::kWeeksBox, m_strWeeks);
}

void CScheduleDlg::OnOpen()
{
    if (IsValidDate(m_date)) {
        const std::string_view caption = DialogResource(ids::kDialogSchedule)->caption;
        const QString weekday = FromCp932(WeekdayName(DayOfWeek(m_date.year, m_date.month, m_date.day)));
        // The date first: a title bar too narrow for both cuts the caption.
        setWindowTitle(QStringLiteral("%1/%2/%3(%4) %5")
                           .arg(m_date.year)
                           .arg(m_date.month)
                           .arg(m_date.day)
                           .arg(weekday, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()))));
    }
    if (auto* weeks = Control<QComboBox>(ids::kWeeksBox))
        weeks->setCurrentIndex(m_nWeeks - 1);  // -1 leaves the box empty
    ApplyNoteFormats(*this);
}

void CScheduleDlg::accept()
{
    if (!UpdateData(true))
        return;
    m_strWeeks = digits::AsciiFromCp932(m_strWeeks);  // "２" from an input method is 2
    if (const char* refusal = m_check({m_strTitle, m_strBody, m_strWeeks})) {
        ShowMessage(refusal);  // the texts stay as typed
        if (QWidget* title = ControlWidget(ids::kTitleField))
            title->setFocus(Qt::OtherFocusReason);
        return;
    }
    EndDialog(kOk);
}

bool ScheduleDialogEditor::EditSchedule(const DateTriple& date, const char* title, const char* body, int noticeWeeks,
                                        const ScheduleCheck& check, AppointmentDraft& result)
{
    CScheduleDlg dialog;
    dialog.m_strTitle = title;
    dialog.m_strBody = body;
    dialog.m_nWeeks = noticeWeeks;
    dialog.m_date = date;
    dialog.m_check = check;
    if (dialog.DoModal() != TemplateDialog::kOk)
        return false;
    result = {dialog.m_strTitle, dialog.m_strBody, dialog.m_strWeeks};
    return true;
}

void ScheduleDialogEditor::ShowMessage(const char* cp932Message)
{
    ::ShowMessage(cp932Message);
}

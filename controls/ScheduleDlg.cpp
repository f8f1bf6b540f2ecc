#include "ScheduleDlg.h"

#include "MemoDlg.h"
#include "definitions/CalendarStore.h"
#include "io/Digits.h"
#include "platform/QtHost.h"
#include "platform/QtText.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"
#include "viewmodel/ViewNames.h"

#include <QComboBox>

namespace {

// "1" to "4", blanks around allowed.
bool IsNoticeText(const std::string& text)
{
    int weeks = 0;
    return ParseDialogInteger(QString::fromLatin1(text.c_str()), weeks) && weeks >= kMinNoticeWeeks &&
           weeks <= kMaxNoticeWeeks;
}

}  // namespace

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
    // A new appointment shows the notice it gets when none is chosen.
    if (auto* weeks = Control<QComboBox>(ids::kWeeksBox))
        weeks->setCurrentIndex(
            (m_nWeeks >= kMinNoticeWeeks && m_nWeeks <= kMaxNoticeWeeks ? m_nWeeks : kMinNoticeWeeks) - 1);
    ApplyNoteFormats(*this);
}

void CScheduleDlg::accept()
{
    if (!UpdateData(true))
        return;
    m_strWeeks = digits::AsciiFromCp932(m_strWeeks);  // "２" from an input method is 2
    if (!IsNoticeText(m_strWeeks)) {
        ShowMessage(
            QStringLiteral("表示週は%1から%2の数で指定してください。").arg(kMinNoticeWeeks).arg(kMaxNoticeWeeks));
        if (QWidget* weeks = ControlWidget(ids::kWeeksBox))
            weeks->setFocus(Qt::OtherFocusReason);
        return;  // the text stays as typed
    }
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

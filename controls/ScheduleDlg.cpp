/*
 * Edits an appointment's title, body, notice weeks, date and time. EditSchedule fills the members,
 * runs the dialog and copies the outcome into result only on kOk. In between, accept tests the
 * date, the weeks, whether the file can hold the texts and finally m_check, and stays open at the
 * first refusal. A date that was not moved travels as an empty DateTriple, both in the draft and
 * in the result.
 */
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
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// "2009/6/20", also with "-" and in full-width characters; false for anything else.
bool ReadTypedDate(const std::string& typed, DateTriple& date)
{
    // The \2 demands the same separator twice: "2009-6-20" matches, "2009/6-20" does not. Only the
    // shape is tested, so 2009/2/30 passes here and accept must check that the day exists.
    static const QRegularExpression kDate(QStringLiteral("^\\s*(\\d{1,4})([/-])(\\d{1,2})\\2(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = kDate.match(ToQString(typed).normalized(QString::NormalizationForm_KC));
    if (!match.hasMatch())
        return false;
    // Group 2 is the separator, so the numbers are groups 1, 3 and 4.
    date = {match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt()};
    return true;
}

// "1" to "4", blanks around allowed.
bool IsNoticeText(const std::string& text)
{
    int weeks = 0;
    return ParseDialogInteger(QString::fromLatin1(text.c_str()), weeks) && weeks >= kMinNoticeWeeks &&
           weeks <= kMaxNoticeWeeks;
}

std::string FormatDate(const DateTriple& date)
{
    // Written without padding, as in 2009/6/20, a form that ReadTypedDate reads back.
    return std::to_string(date.year) + "/" + std::to_string(date.month) + "/" + std::to_string(date.day);
}

}  // namespace

CScheduleDlg::CScheduleDlg(QWidget* parent) : TemplateDialog(*DialogResource(ids::kDialogSchedule), parent) {}

void CScheduleDlg::Exchange(DataExchange& exchange)
{
    exchange.Text(ids::kTitleField, m_strTitle, m_check.text);
    exchange.Text(ids::kTextField, m_strBody, m_check.text);
    exchange.ComboText(ids::kWeeksBox, m_strWeeks);
    exchange.Text(ids::kScheduleDateField, m_strDate);
    exchange.Text(ids::kScheduleTimeField, m_strTime);
}

void CScheduleDlg::OnOpen()
{
    // Without a valid date the title keeps the template's caption.
    if (IsValidDate(m_date)) {
        const std::string_view caption = DialogResource(ids::kDialogSchedule)->caption;
        const QString weekday = ToQString(WeekdayName(DayOfWeek(m_date.year, m_date.month, m_date.day)));
        // The date first: a title bar too narrow for both cuts the caption.
        setWindowTitle(QStringLiteral("%1/%2/%3(%4) %5")
                           .arg(m_date.year)
                           .arg(m_date.month)
                           .arg(m_date.day)
                           .arg(weekday, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()))));
    }
    // A new appointment shows the notice it gets when none is chosen.
    if (m_strDate.empty() && IsValidDate(m_date)) {
        m_strDate = FormatDate(m_date);
        if (auto* field = Control<QLineEdit>(ids::kScheduleDateField))
            field->setText(ToQString(m_strDate));
    }
    // The list starts at 1, so a notice of 3 weeks selects index 2. A value out of range falls
    // back to kMinNoticeWeeks.
    if (auto* weeks = Control<QComboBox>(ids::kWeeksBox))
        weeks->setCurrentIndex(
            (m_nWeeks >= kMinNoticeWeeks && m_nWeeks <= kMaxNoticeWeeks ? m_nWeeks : kMinNoticeWeeks) - 1);
    // The time can be typed only when m_check.times is set; accept clears it otherwise.
    if (QWidget* time = ControlWidget(ids::kScheduleTimeField))
        time->setEnabled(m_check.times);
    ApplyNoteFormats(*this);
}

void CScheduleDlg::accept()
{
    if (!UpdateData(true))
        return;
    m_strWeeks = digits::AsciiFromUtf8(m_strWeeks);  // "２" from an input method is 2
    // Starts as m_date, so a dialog with neither a date nor date text counts as not moved.
    DateTriple typed = m_date;
    const bool dated = IsValidDate(m_date) || !m_strDate.empty();  // a dialog given no date has none to change
    if (dated && (!ReadTypedDate(m_strDate, typed) || !IsValidDate(typed))) {
        // Read again to choose the message: 2009/2/30 can be read but names no day, while "June
        // 20" cannot be read at all.
        const bool read = ReadTypedDate(m_strDate, typed);
        ShowMessage(
            read ? QStringLiteral("%1年%2月%3日という日はありません。").arg(typed.year).arg(typed.month).arg(typed.day)
                 : QStringLiteral("日付は 2009/6/20 のように入れてください。"));
        if (QWidget* date = ControlWidget(ids::kScheduleDateField))
            date->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!IsNoticeText(m_strWeeks)) {
        ShowMessage(
            QStringLiteral("表示週は%1から%2の数で指定してください。").arg(kMinNoticeWeeks).arg(kMaxNoticeWeeks));
        if (QWidget* weeks = ControlWidget(ids::kWeeksBox))
            weeks->setFocus(Qt::OtherFocusReason);
        return;  // the text stays as typed
    }
    // Days are compared, not texts, so retyping 2009/6/20 as 2009/06/20 is no move.
    const bool moved = DayNumber(typed) != DayNumber(m_date);
    if (!m_check.times)
        m_strTime.clear();
    const AppointmentDraft draft{m_strTitle, m_strBody, m_strWeeks, moved ? typed : DateTriple{}, m_strTime};
    // Without an unheld callback the text is empty and the question is skipped. Otherwise the
    // returned text is quoted in the question.
    if (const std::string unheld = m_check.unheld ? m_check.unheld(draft) : std::string(); !unheld.empty()) {
        // The file cannot hold it as it is: asked once, it may become UTF-8; else the texts stay.
        const bool widen = AskYesNo(QStringLiteral("「%1」はShift_JISのSchedule.Defに保存できません。"
                                                   "Schedule.DefをUTF-8で保存しますか？")
                                        .arg(ToQString(unheld)));
        if (!widen) {
            if (QWidget* title = ControlWidget(ids::kTitleField))
                title->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (m_check.widen)
            m_check.widen();  // when it cannot, the check below refuses the texts and says why
    }
    // Null means accepted; anything else is the message to show.
    if (const char* refusal = m_check(draft)) {
        ShowMessage(refusal);  // the texts stay as typed
        if (QWidget* title = ControlWidget(ids::kTitleField))
            title->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Stored only once every check has passed. Were it set earlier, a refused attempt would make
    // the next one compare the typed date with itself and lose the move.
    m_date = typed;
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
    dialog.m_strDate = FormatDate(date);
    dialog.m_check = check;
    // result is an input as well: its time is read before the dialog opens, so the caller must
    // have filled it in.
    dialog.m_strTime = check.times ? result.time : std::string();
    if (dialog.DoModal() != TemplateDialog::kOk)
        return false;
    // Compared with the caller's date, because accept has already overwritten the dialog's m_date.
    const bool moved = DayNumber(dialog.m_date) != DayNumber(date);
    result = {dialog.m_strTitle, dialog.m_strBody, dialog.m_strWeeks, moved ? dialog.m_date : DateTriple{},
              dialog.m_strTime};
    return true;
}

// The leading :: in the body picks the free function; without it the method would call itself
// without end.
void ScheduleDialogEditor::ShowMessage(const char* message)
{
    ::ShowMessage(message);
}

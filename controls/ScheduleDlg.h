#pragma once
// Editing one appointment: its title, its text and the weeks it is announced ahead.

#include "platform/TemplateDialog.h"
#include "viewmodel/ScheduleEditor.h"

#include <string>

class CScheduleDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CScheduleDlg(QWidget* parent = nullptr);

    std::string m_strTitle;  // in and out
    std::string m_strBody;   // in and out
    std::string m_strWeeks;  // weeks of notice as typed or chosen, out
    int m_nWeeks = 0;        // weeks to preselect, 1 to 4; 0 selects nothing
    DateTriple m_date;       // the appointment's day, in the caption and the date field; out: as typed
    std::string m_strDate;   // the date field's text, "2009/6/20"
    std::string m_strTime;   // the time field's text, "10:00" or "10:00-11:30"; blank: the whole day
    ScheduleCheck m_check;   // the source's: refuses what it cannot store; the dialog then stays open;
                             // the time field is open only for a source that keeps times

    void accept() override;

protected:
    void Exchange(DataExchange& exchange) override;
    void OnOpen() override;
};

// The schedule dialog as the window's editor of appointments.
class ScheduleDialogEditor : public ScheduleEditor {
public:
    bool EditSchedule(const DateTriple& date, const char* title, const char* body, int noticeWeeks,
                      const ScheduleCheck& check, AppointmentDraft& result) override;
    void ShowMessage(const char* message) override;
};

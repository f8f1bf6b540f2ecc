#pragma once
// Converts a date between the Western year and an era year, both ways; "移動" hands back the
// date of the last conversion (or the one it opened with).

#include "platform/TemplateDialog.h"

class CCalendar;

class CEraConvertDlg : public TemplateDialog {
    Q_OBJECT
public:
    // The era table and its lookups come from the store.
    explicit CEraConvertDlg(const CCalendar& calendar, QWidget* parent = nullptr);

    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    int m_nEraYear = 0;   // 1 is the era's first year
    int m_nLastEra = -1;  // the last era entry listed

protected:
    void OnOpen() override;
    void OnButton(int id) override;

private:
    void OnToWestern();
    void OnToEra();
    // Reads "%d年%d月%d日" from an edit; values that cannot be read keep theirs.
    void ReadDate(int edit, int& first, int& month, int& day) const;
    // Shows (year, m_nMonth, m_nDay) in an edit with a format.
    void ShowDate(int edit, const char* format, int year);

    const CCalendar& m_calendar;
};

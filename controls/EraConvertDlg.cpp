#include "EraConvertDlg.h"

#include "definitions/CalendarStore.h"
#include "io/Cp932.h"
#include "platform/QtText.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

inline constexpr Cp932Literal kWesternFormat{"%4d年%2d月%2d日"};
inline constexpr Cp932Literal kEraFormat{"%2d年%2d月%2d日"};

int Clamp(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool IsCSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads numbers as "%d年%d月%d日" does: blanks, a sign and digits before each number, the
// characters between them exactly. Returns how many numbers were read; each saturates at int.
int ScanDate(const QString& text, int (&numbers)[3])
{
    static const QChar kAfter[3] = {u'年', u'月', u'日'};
    qsizetype i = 0;
    for (int n = 0; n < 3; ++n) {
        while (i < text.size() && IsCSpace(text[i]))
            ++i;
        const bool negative = i < text.size() && text[i] == u'-';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        const qsizetype digits = i;
        long long value = 0;
        for (; i < text.size() && DigitValue(text[i]) >= 0; ++i)
            value = std::min<long long>(value * 10 + DigitValue(text[i]), 1LL << 32);
        if (i == digits)
            return n;
        numbers[n] = Clamp(negative ? -value : value);
        if (n == 2 || i >= text.size() || text[i] != kAfter[n])
            return n + 1;
        ++i;
    }
    return 3;
}

}  // namespace

CEraConvertDlg::CEraConvertDlg(const CCalendar& calendar, QWidget* parent)
    : TemplateDialog(*DialogResource(ids::kDialogEraConvert), parent), m_calendar(calendar)
{
}

void CEraConvertDlg::OnOpen()
{
    auto* eras = Control<QComboBox>(ids::kEraBox);
    eras->clear();
    for (int i = 0; i <= m_nLastEra; ++i)
        eras->addItem(FromCp932(m_calendar.EraName(i)));  // list position i is era entry i
    eras->setCurrentIndex(m_calendar.FindEra(m_nYear, m_nMonth, m_nDay));
    ShowDate(ids::kWesternDateField, kWesternFormat.c_str(), m_nYear);
    ShowDate(ids::kEraDateField, kEraFormat.c_str(), m_nEraYear);
}

void CEraConvertDlg::OnButton(int id)
{
    if (id == ids::kToWesternButton)
        OnToWestern();
    else if (id == ids::kToEraButton)
        OnToEra();
}

void CEraConvertDlg::OnToWestern()
{
    const int index = Control<QComboBox>(ids::kEraBox)->currentIndex();
    const char* name = index >= 0 ? m_calendar.EraName(index) : "";
    ReadDate(ids::kEraDateField, m_nEraYear, m_nMonth, m_nDay);
    m_nYear = m_calendar.EraToWesternYear(name, m_nEraYear);
    ShowDate(ids::kWesternDateField, kWesternFormat.c_str(), m_nYear);
}

void CEraConvertDlg::OnToEra()
{
    ReadDate(ids::kWesternDateField, m_nYear, m_nMonth, m_nDay);
    const int index = m_calendar.FindEra(m_nYear, m_nMonth, m_nDay);
    m_nEraYear = Clamp(static_cast<long long>(m_nYear) - m_calendar.EraStartYear(index) + 1);
    ShowDate(ids::kEraDateField, kEraFormat.c_str(), m_nEraYear);
    Control<QComboBox>(ids::kEraBox)->setCurrentIndex(index);
}

void CEraConvertDlg::ReadDate(int edit, int& first, int& month, int& day) const
{
    int read[3] = {};
    const int count = ScanDate(Control<QLineEdit>(edit)->text(), read);
    int* fields[3] = {&first, &month, &day};
    for (int i = 0; i < count; ++i)
        *fields[i] = read[i];
}

void CEraConvertDlg::ShowDate(int edit, const char* cp932Format, int year)
{
    char text[64];
    std::snprintf(text, sizeof text, cp932Format, year, m_nMonth, m_nDay);
    Control<QLineEdit>(edit)->setText(FromCp932(text));
}

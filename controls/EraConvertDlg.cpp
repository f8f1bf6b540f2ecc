/*
 * Converts a date between a Western year and an era year, with the public members as shared state.
 * The caller sets them before opening, and OnOpen fills the era box and both fields from them.
 * Each button reads its source field into the members, computes the other year and rewrites the
 * other field. Month and day are common to both forms, so they carry over unchanged.
 */
#include "EraConvertDlg.h"

#include "definitions/CalendarStore.h"
#include "io/Digits.h"
#include "platform/QtText.h"
#include "resources/Dialogs.h"
#include "resources/Ids.h"

#include <QComboBox>
#include <QLineEdit>

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The views cover whole literals, so data() ends in a NUL and can serve as a C format string.
inline constexpr std::string_view kWesternFormat{"%4d年%2d月%2d日"};
inline constexpr std::string_view kEraFormat{"%2d年%2d月%2d日"};

int Clamp(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads numbers as "%d年%d月%d日" does: blanks, a sign and digits before each number, the
// characters between them exactly. Returns how many numbers were read; each saturates at int.
int ScanDate(const QString& typed, int (&numbers)[3])
{
    static constexpr std::string_view kAfter[3] = {"年", "月", "日"};
    const std::string ascii = digits::AsciiFromUtf8(typed.toStdString());
    std::string_view text = ascii;
    for (int n = 0; n < 3; ++n) {
        while (!text.empty() && IsCSpace(text.front()))
            text.remove_prefix(1);
        const digits::IntRead read = digits::ReadInt(text);
        if (read.length == 0)
            return n;
        numbers[n] = read.value;
        text.remove_prefix(read.length);
        // Only the first two separators are required; the third number ends the scan whatever
        // follows it. "2024年 5月" stores 2024 and 5, finds no third number and returns 2.
        if (n == 2 || !text.starts_with(kAfter[n]))
            return n + 1;
        text.remove_prefix(kAfter[n].size());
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
    // An m_nLastEra of -1 leaves the box empty.
    for (int i = 0; i <= m_nLastEra; ++i)
        eras->addItem(ToQString(m_calendar.EraName(i)));  // list position i is era entry i
    eras->setCurrentIndex(m_calendar.FindEra(m_nYear, m_nMonth, m_nDay));
    ShowDate(ids::kWesternDateField, kWesternFormat.data(), m_nYear);
    ShowDate(ids::kEraDateField, kEraFormat.data(), m_nEraYear);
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
    ShowDate(ids::kWesternDateField, kWesternFormat.data(), m_nYear);
}

void CEraConvertDlg::OnToEra()
{
    ReadDate(ids::kWesternDateField, m_nYear, m_nMonth, m_nDay);
    const int index = m_calendar.FindEra(m_nYear, m_nMonth, m_nDay);
    // An era's first year counts as 1, hence the + 1: with a start year of 2019, 2024 becomes 6.
    // The subtraction runs in long long so that extreme typed years do not overflow before Clamp.
    m_nEraYear = Clamp(static_cast<long long>(m_nYear) - m_calendar.EraStartYear(index) + 1);
    ShowDate(ids::kEraDateField, kEraFormat.data(), m_nEraYear);
    Control<QComboBox>(ids::kEraBox)->setCurrentIndex(index);
}

void CEraConvertDlg::ReadDate(int edit, int& first, int& month, int& day) const
{
    int read[3] = {};
    const int count = ScanDate(Control<QLineEdit>(edit)->text(), read);
    int* fields[3] = {&first, &month, &day};
    // Only the numbers actually read are stored, so a field holding just a year keeps the earlier
    // month and day.
    for (int i = 0; i < count; ++i)
        *fields[i] = read[i];
}

void CEraConvertDlg::ShowDate(int edit, const char* format, int year)
{
    char text[64];
    // Three ints of at most 11 characters and three 3-byte UTF-8 characters make 42 bytes, which
    // fits with the NUL.
    std::snprintf(text, sizeof text, format, year, m_nMonth, m_nDay);
    Control<QLineEdit>(edit)->setText(ToQString(text));
}

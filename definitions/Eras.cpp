#include "CalendarStore.h"

#include "DefinitionFile.h"

#include <cstdio>
#include <cstring>

namespace {

inline constexpr std::string_view kCannotOpen{"元号定義ファイルが開けません"};

// A date a line did not supply: later than every real date, so it never covers one.
constexpr int kUnsetEraYear = 99999;

}  // namespace

void CCalendar::ReadEraFile(const char* path)
{
    DefinitionFile file;
    file.OpenOrFail(path, kCannotOpen.data());

    char line[kLineTextSize];
    int count = 0;
    while (file.ReadLine(line)) {
        if (file.LineFaulty(Comments::None))
            file.Fail();  // a line the reader cannot take
        if (count == kTableCapacity)
            continue;  // no room: further lines are dropped
        char name[kLineTextSize] = {};
        int year = kUnsetEraYear, month = 12, day = 31;
        std::sscanf(line, "%1533s %4d/%2d/%2d", name, &year, &month, &day);
        // At most 127 bytes of the file's encoding, cut between characters.
        std::string_view kept = name;
        while (file.EncodedLength(kept) > kEraNameSize - 1)
            kept.remove_suffix(kept.size() - utf8::FitLength(kept, kept.size() - 1));
        m_eraNames[count] = kept;
        m_eraYears[count] = year;
        m_eraMonths[count] = month;
        m_eraDays[count] = day;
        ++count;
    }
    m_eraLast = count - 1;
}

int CCalendar::FindEra(int year, int month, int day) const
{
    for (int i = 0; i <= m_eraLast; ++i) {
        if (m_eraYears[i] != year) {
            if (m_eraYears[i] < year)
                return i;
        } else if (m_eraMonths[i] != month) {
            if (m_eraMonths[i] < month)
                return i;
        } else if (m_eraDays[i] < day) {
            return i;
        }
    }
    // Before every entry: the entry before the last, as long as the table has one.
    return m_eraLast >= 1 ? m_eraLast - 1 : m_eraLast;
}

int CCalendar::EraStartYear(int index) const
{
    return index >= 0 && index <= m_eraLast ? m_eraYears[index] : 1;
}

const char* CCalendar::EraName(int index) const
{
    return index >= 0 && index <= m_eraLast ? m_eraNames[index].c_str() : "";
}

int CCalendar::EraToWesternYear(const char* name, int eraYear) const
{
    if (m_eraLast < 0)
        return eraYear;
    int i = 0;
    while (i < m_eraLast && m_eraNames[i] != name)
        ++i;
    const long long year = static_cast<long long>(m_eraYears[i]) + eraYear - 1;
    return year > 0x7fffffff ? 0x7fffffff : year < -0x7fffffff ? -0x7fffffff : static_cast<int>(year);
}

#include "CalendarStore.h"

#include "DayRuleFile.h"
#include "io/Cp932.h"

#include <cstdio>

namespace {

inline constexpr Cp932Literal kCannotOpen{"暦日定義ファイルが開けません"};

// "name expression", further tokens ignored.
void ParseAlmanacLine(const char* line, DayEntry& e)
{
    std::sscanf(line, "%511s %511s", e.name, e.expression);
}

}  // namespace

void CCalendar::ReadAlmanacFile(const char* path)
{
    m_almanacCount = ReadDayRuleFile(path, kCannotOpen.c_str(), m_almanacDays, ParseAlmanacLine, NoteEnd::KeepLineFeed);
}

void CCalendar::EvaluateAlmanacDays(const DateTriple& displayed)
{
    for (int i = 0; i < m_almanacCount; ++i) {
        m_almanacDays[i].month = -1;
        m_almanacDays[i].day = -1;
        m_almanacDays[i].noticeWeeks = -1;
    }
    for (int i = 0; i < m_almanacCount; ++i) {
        if (m_almanacDays[i].expression[0] != '\0')  // a line without an expression never occurs
            EvaluateDateRule(*this, displayed, m_almanacDays[i]);
    }
}

/*
 * Loads the almanac rules and dates them for the computed year; before a read the count is -1 and
 * evaluation does nothing.
 */
#include "CalendarStore.h"

#include "DayRuleFile.h"
#include "DefinitionFile.h"

#include <cstdio>

namespace {

inline constexpr std::string_view kCannotOpen{"暦日定義ファイルが開けません"};

// "name expression", further tokens ignored.
void ParseAlmanacLine(const char* line, DayEntry& e)
{
    // Zeroed so that a token sscanf does not find is stored as empty text.
    char name[kLineTextSize] = {}, expression[kLineTextSize] = {};
    std::sscanf(line, "%1533s %1533s", name, expression);
    e.name = name;
    e.expression = expression;
}

}  // namespace

void CCalendar::ReadAlmanacFile(const char* path)
{
    m_almanacCount = ReadDayRuleFile(path, kCannotOpen.data(), m_almanacDays, ParseAlmanacLine, NoteEnd::KeepLineFeed);
}

void CCalendar::EvaluateAlmanacDays(const DateTriple& displayed)
{
    // A rule that does not apply leaves its entry untouched, so without this reset the day from an
    // earlier displayed date would stay.
    for (int i = 0; i < m_almanacCount; ++i) {
        m_almanacDays[i].month = -1;
        m_almanacDays[i].day = -1;
        m_almanacDays[i].noticeWeeks = -1;
    }
    for (int i = 0; i < m_almanacCount; ++i) {
        if (!m_almanacDays[i].expression.empty())  // a line without an expression never occurs
            EvaluateDateRule(*this, displayed, m_almanacDays[i]);
    }
}

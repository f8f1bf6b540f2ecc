/*
 * Reads the user's own day rules into the calendar store, handing the shared rule-file reader a
 * parser for one line.
 */
#include "CalendarStore.h"

#include "DayRuleFile.h"
#include "DefinitionFile.h"

#include <cstdio>

namespace {

inline constexpr std::string_view kCannotOpen{"ユーザー定義ファイルが開けません"};

// "name fromYear / expression noticeWeeks"; a notice outside 0..4 becomes 1, a missing one 0.
void ParseUserLine(const char* line, DayEntry& e)
{
    int notice = 0;
    char name[kLineTextSize] = {}, expression[kLineTextSize] = {};
    // The widths bound what goes into the buffers. Scanning stops at the first mismatch, so a line
    // without the slash leaves the expression empty.
    const int read = std::sscanf(line, "%1533s %d / %1533s %d", name, &e.fromYear, expression, &notice);
    e.name = name;
    e.expression = expression;
    if (read == 4)
        e.noticeWeeks = notice >= 0 && notice <= kMaxNoticeWeeks ? notice : kMinNoticeWeeks;
}

}  // namespace

void CCalendar::ReadUserFile(const char* path)
{
    m_userDayCount = ReadDayRuleFile(path, kCannotOpen.data(), m_userDays, ParseUserLine, NoteEnd::DropLastLineFeed);
}

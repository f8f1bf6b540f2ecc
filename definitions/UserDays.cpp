#include "CalendarStore.h"

#include "DayRuleFile.h"
#include "io/Cp932.h"

#include <cstdio>

namespace {

inline constexpr Cp932Literal kCannotOpen{"ユーザー定義ファイルが開けません"};

// "name fromYear / expression noticeWeeks"; a notice outside 0..4 becomes 1, a missing one 0.
void ParseUserLine(const char* line, DayEntry& e)
{
    int notice = 0;
    if (std::sscanf(line, "%511s %d / %511s %d", e.name, &e.fromYear, e.expression, &notice) == 4)
        e.noticeWeeks = notice >= 0 && notice <= kMaxNoticeWeeks ? notice : kMinNoticeWeeks;
}

}  // namespace

void CCalendar::ReadUserFile(const char* path)
{
    m_userDayCount = ReadDayRuleFile(path, kCannotOpen.c_str(), m_userDays, ParseUserLine, NoteEnd::DropLastLineFeed);
}

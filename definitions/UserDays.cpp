#include "Calendar.h"

#include "DefinitionFile.h"
#include "calendar/Cp932.h"
#include "calendar/EngineHost.h"

#include <cstdio>
#include <cstring>

namespace {

inline constexpr Cp932Literal kCannotOpen{"ユーザー定義ファイルが開けません"};

constexpr int kMaxNoticeWeeks = 4;

}  // namespace

void CCalendar::ReadUserFile(const char* path)
{
    DefinitionFile file;
    if (!file.Open(path))
        Host().Fatal(kCannotOpen.c_str());

    int count = 0;
    DayEntry* last = nullptr;  // the entry a note block belongs to; none before the first
    ReadBlockedFile(file, {
        .onEntry =
            [&](const char* line) {
                if (count == kTableCapacity) {
                    last = nullptr;  // no room: the entry and its notes are dropped
                    return;
                }
                last = &m_userDays[count++];
                ResetDayEntry(*last);
                int notice = 0;
                if (std::sscanf(line, "%511s %d / %511s %d", last->name, &last->fromYear, last->expression, &notice) == 4)
                    last->noticeWeeks = notice >= 0 && notice <= kMaxNoticeWeeks ? notice : 1;
            },
        .onBlockLine =
            [&](const char* line) {
                if (last) {
                    cp932::AppendInto(last->note, FirstTokenOrLine(line));
                    cp932::AppendInto(last->note, "\n");
                }
            },
        .onBlockEnd =
            [&] {
                if (!last)
                    return;
                const std::size_t length = std::strlen(last->note);
                if (length > 0 && last->note[length - 1] == '\n')
                    last->note[length - 1] = '\0';
            },
    });
    m_userDayCount = count;
}

void CCalendar::EvaluateUserDays()
{
    for (int i = 0; i < m_userDayCount; ++i) {
        if (m_userDays[i].expression[0] != '\0')  // a line without an expression never occurs
            EvaluateEntry(i, m_userDays);
    }
}

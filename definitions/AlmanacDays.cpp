#include "Calendar.h"

#include "DefinitionFile.h"
#include "calendar/Cp932.h"
#include "calendar/EngineHost.h"

#include <cstdio>

namespace {

inline constexpr Cp932Literal kCannotOpen{"暦日定義ファイルが開けません"};

}  // namespace

void CCalendar::ReadAlmanacFile(const char* path)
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
                last = &m_almanacDays[count++];
                ResetDayEntry(*last);
                std::sscanf(line, "%511s %511s", last->name, last->expression);
            },
        .onBlockLine =
            [&](const char* line) {
                if (last) {
                    cp932::AppendInto(last->note, FirstTokenOrLine(line));
                    cp932::AppendInto(last->note, "\n");
                }
            },
        .onBlockEnd = [] {},
    });
    m_almanacCount = count;
}

void CCalendar::EvaluateAlmanacDays()
{
    for (int i = 0; i < m_almanacCount; ++i) {
        m_almanacDays[i].month = -1;
        m_almanacDays[i].day = -1;
        m_almanacDays[i].noticeWeeks = -1;
    }
    for (int i = 0; i < m_almanacCount; ++i) {
        if (m_almanacDays[i].expression[0] != '\0')  // a line without an expression never occurs
            EvaluateEntry(i, m_almanacDays);
    }
}

// The schedule file: appointments read at start-up and after a change of day, written back
// without those dated before today.

#include "AtomicFile.h"
#include "Calendar.h"
#include "DefinitionFile.h"

#include "calendar/CivilDate.h"
#include "calendar/Cp932.h"
#include "calendar/EngineHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

inline constexpr Cp932Literal kScheduleFileError{"スケジュール定義ファイルが開けません."};
inline constexpr Cp932Literal kHeaderTitle{"週間スケジュールファイル"};
inline constexpr std::string_view kSeparatorLine =
    ";============================================================================\n";
inline constexpr int kTitleColumn = 20;

// A body line that would end its block or lose a leading backslash is written with one
// more backslash in front; the reader drops it again.
bool NeedsEscape(char first) { return first == '}' || first == '\\'; }

void ParseEntryLine(const char* line, CSchedule& entry)
{
    char title[kLineSize] = {};
    int consumed = -1;
    std::sscanf(line, "%511s %4d/%2d/%2d%n", title, &entry.year, &entry.month, &entry.day, &consumed);
    CopyField(entry.title, title);
    entry.noticeWeeks = 1;  // missing or out of range
    if (consumed >= 0) {
        const char* rest = line + consumed;
        char* end = nullptr;
        long weeks = std::strtol(rest, &end, 10);
        if (end != rest && weeks >= 1 && weeks <= 4)
            entry.noticeWeeks = static_cast<int>(weeks);
    }
}

// Writes the body's lines with line feeds between them; a line end in the body is a line feed,
// a carriage return or both together, as the reader takes them.
void AppendEscapedBody(std::string& out, std::string_view body)
{
    for (;;) {
        const std::size_t end = body.find_first_of("\r\n");
        std::string_view line = body.substr(0, end);
        if (!line.empty() && NeedsEscape(line.front())) {
            // The escaped line must still fit one file line, or its tail would be read as a
            // line of its own; its last character gives way.
            out += '\\';
            if (line.size() > kLineSize - 2)
                line = line.substr(0, cp932::FitLength(line, kLineSize - 2));
        }
        out += line;
        if (end == std::string_view::npos)
            return;
        out += '\n';
        body.remove_prefix(body.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    }
}

}  // namespace

void CCalendar::ReadScheduleFile(const char* path)
{
    for (CSchedule& entry : m_schedules)
        entry = CSchedule{};
    m_scheduleCount = 0;

    DefinitionFile file;
    file.OpenOrFail(path, kScheduleFileError.c_str());

    // The entry a block belongs to: none before the first entry line, nor once the table is full.
    CSchedule* current = nullptr;
    std::string block;
    ReadBlockedFile(file, {
        .onEntry =
            [&](const char* line) {
                current = m_scheduleCount < kTableCapacity ? &m_schedules[m_scheduleCount++] : nullptr;
                if (current)
                    ParseEntryLine(line, *current);
            },
        .onBlockLine =
            [&](const char* line) {
                block += line[0] == '\\' ? line + 1 : line;
                block += '\n';
            },
        .onBlockEnd =
            [&] {
                if (current && !block.empty()) {
                    block.pop_back();  // the body does not end with the block's last line feed
                    CopyField(current->body, current->body + block);  // further blocks are appended
                }
                block.clear();
            },
    });
}

void CCalendar::WriteScheduleFile(const char* path)
{
    if (!SaveScheduleFile(path))
        Host().Fatal(kScheduleFileError.c_str());
}

bool CCalendar::SaveScheduleFile(const char* path) const
{
    std::string out;
    out += kSeparatorLine;
    out += ";\tTavrine Ver 1.76\t";  // fixed text: no locale can change the decimal point
    out += kHeaderTitle.view();
    out += '\n';
    out += kSeparatorLine;

    for (int i = 0; i < m_scheduleCount && i < kTableCapacity; ++i) {
        const CSchedule& entry = m_schedules[i];
        if (CompareDates(m_todayYear, m_todayMonth, m_todayDay, entry.year, entry.month, entry.day) < 0)
            continue;
        char date[64];
        const int dateLength = std::snprintf(date, sizeof date, "%04d/%02d/%02d\t%d", entry.year, entry.month,
                                             entry.day, entry.noticeWeeks);
        std::string_view title = entry.title;
        // A title read from a line that began with a blank may begin with "{"; a blank in front
        // keeps it from opening a block, and the reader skips it again.
        const int shift = !title.empty() && title.front() == '{' ? 1 : 0;
        // The entry line must stay one line of the file: the padding gives way, and a title
        // longer than a hand-written file may hold is cut.
        const int room = kLineSize - 1 - shift - 1 - dateLength;
        if (static_cast<int>(title.size()) > room)
            title = title.substr(0, cp932::FitLength(title, static_cast<std::size_t>(room)));
        int padding = std::max(1, std::abs(kTitleColumn - static_cast<int>(title.size())));
        if (static_cast<int>(title.size()) + padding > room + 1)
            padding = 1;
        out.append(static_cast<std::size_t>(shift), ' ');
        out += title;
        out.append(static_cast<std::size_t>(padding), ' ');
        out += date;
        out += '\n';
        out += "{\n";
        AppendEscapedBody(out, entry.body);
        out += "\n}\n";
    }

    return WriteFileAtomically(path, out);
}

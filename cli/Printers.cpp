#include "cli/Printers.h"

#include "cli/EventCategory.h"
#include "definitions/DayQuery.h"
#include "io/Cp932.h"
#include "io/TerminalText.h"
#include "viewmodel/CalendarViewModel.h"
#include "viewmodel/ViewNames.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

// ANSI attributes of the window's colours, readable on light and dark terminals alike.
constexpr const char* kToneSgr[] = {"1;31", "1;34", "1", "1;32"};     // by CellTone
constexpr const char* kKindSgr[] = {"", "31", "31", "34", "32", ""};  // by EventKind
constexpr const char* kTodaySgr = ";7";                               // reverse video

// Calendar text for the terminal: a control character from a file shows as "?".
std::string Shown(std::string_view cp932Text)
{
    return ReplaceControls(cp932::ToUtf8(cp932Text));
}

std::string Painted(const std::string& text, const std::string& sgr, bool color)
{
    if (!color || sgr.empty())
        return text;
    return "\x1b[" + sgr + "m" + text + "\x1b[0m";
}

void PrintLine(std::FILE* out, std::string line)
{
    line += '\n';
    std::fputs(line.c_str(), out);
}

// A grid line; without colours its last cell's trailing blanks go.
void PrintGridLine(std::FILE* out, std::string line, bool color)
{
    if (!color)
        line.erase(line.find_last_not_of(' ') + 1);
    PrintLine(out, line);
}

// A grid cell four columns wide: "(26)" another month, "[15]" today, " 11*" a holiday that
// is not a Sunday, " 12 " any other day.
std::string CellText(const DayCell& cell, int column)
{
    char open = ' ', close = ' ';
    if (cell.tone == CellTone::OtherMonth)
        open = '(', close = ')';
    else if (cell.mark == CellMark::Today)
        open = '[', close = ']';
    else if (cell.tone == CellTone::Red && column != 0)
        close = '*';
    return open + cell.text + close;
}

void PrintEventRows(std::FILE* out, const std::vector<EventRow>& rows, const std::string& prefix, bool color)
{
    for (const EventRow& row : rows)
        PrintLine(out, prefix + Painted(Shown(row.text), kKindSgr[row.event.kind], color));
}

// JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void AppendInt(std::string& out, int value)
{
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A number of the dump's dates, zero-padded to the width ("%04d", "%02d" of a number >= 0).
void AppendPadded(std::string& out, int value, std::size_t width)
{
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < width)
        out.append(width - length, '0');
    out.append(digits, end);
}

// The dump's texts in UTF-8, each converted once for the run where it repeats day after day:
// the era's name and the six-day labels.
class DumpTexts {
public:
    const std::string& Era(std::string_view cp932Name)
    {
        if (!m_eraKnown || cp932Name != m_eraCp932) {
            m_eraCp932 = cp932Name;
            m_eraUtf8 = cp932::ToUtf8(cp932Name);
            m_eraKnown = true;
        }
        return m_eraUtf8;
    }

    const std::string& Rokuyo(int index)
    {
        std::string& name = m_rokuyo[static_cast<std::size_t>(index)];
        if (name.empty())
            name = cp932::ToUtf8(RokuyoName(index));
        return name;
    }

private:
    bool m_eraKnown = false;
    std::string m_eraCp932, m_eraUtf8;
    std::string m_rokuyo[6];
};

// The names of the day's events of a kind, as a JSON array.
void AppendJsonNames(std::string& out, const DayFacts& facts, EventKind kind)
{
    out += '[';
    bool first = true;
    for (const Event& e : facts.events) {
        if (e.kind != kind)
            continue;
        if (!first)
            out += ',';
        first = false;
        AppendJsonString(out, cp932::ToUtf8(e.name));
    }
    out += ']';
}

// The day's line of the dump, in place of what `line` held.
void DumpLine(const DayFacts& facts, DumpTexts& texts, std::string& line)
{
    const DateTriple& d = facts.date;
    line.assign("{\"date\":\"");
    AppendPadded(line, d.year, 4);
    line += '-';
    AppendPadded(line, d.month, 2);
    line += '-';
    AppendPadded(line, d.day, 2);
    line += "\",\"weekday\":";
    AppendInt(line, facts.weekday);
    line += ",\"era\":";
    AppendJsonString(line, texts.Era(facts.eraName));
    line += ",\"era_year\":";
    AppendInt(line, facts.eraYear);
    line += ",\"old_month\":";
    AppendInt(line, facts.oldDate.MonthNumber());
    line += ",\"old_day\":";
    AppendInt(line, facts.oldDate.day);
    line += facts.oldDate.Leap() ? ",\"leap\":true,\"rokuyo\":" : ",\"leap\":false,\"rokuyo\":";
    if (facts.rokuyo >= 0)
        AppendJsonString(line, texts.Rokuyo(facts.rokuyo));
    else
        line += "null";
    line += ",\"moon_age\":";
    char age[32];
    line.append(age, std::to_chars(age, age + sizeof age, facts.moonAge, std::chars_format::fixed, 4).ptr);
    line += ",\"moon_phase\":";
    if (facts.moonPhase >= 0)
        AppendInt(line, facts.moonPhase);
    else
        line += "null";
    line += ",\"holiday\":";
    if (const Event* h = facts.Holiday()) {
        line += "{\"name\":";
        AppendJsonString(line, cp932::ToUtf8(h->name));
        line += ",\"kind\":\"";
        line += CategoryOf(*h).kind;
        line += "\"}";
    } else {
        line += "null";
    }
    line += ",\"almanac\":";
    AppendJsonNames(line, facts, KindAlmanacDay);
    line += ",\"user\":";
    AppendJsonNames(line, facts, KindUserDay);
    line += ",\"schedules\":";
    AppendJsonNames(line, facts, KindSchedule);
    line += "}\n";
}

}  // namespace

void PrintMonth(const DayQuery& query, const DateTriple& displayed, bool color, std::FILE* out)
{
    const DayGrid grid = FillDayGrid(query.Seen(displayed), displayed);
    PrintLine(out, Shown(HeaderLine(query.Facts(displayed, displayed))));

    std::string line;
    for (int column = 0; column < kGridColumns; ++column) {
        const CellTone tone = WeekdayHeaderTone(column);
        line += Painted(" " + Shown(WeekdayName(column)) + " ", kToneSgr[static_cast<int>(tone)], color);
    }
    PrintGridLine(out, line, color);
    for (int row = 0; row < kGridRows; ++row) {
        line.clear();
        for (int column = 0; column < kGridColumns; ++column) {
            const DayCell& cell = grid[static_cast<std::size_t>(row * kGridColumns + column)];
            std::string sgr = kToneSgr[static_cast<int>(cell.tone)];
            if (cell.mark == CellMark::Today)
                sgr += kTodaySgr;
            line += Painted(CellText(cell, column), sgr, color);
        }
        PrintGridLine(out, line, color);
    }

    // The month's holidays and almanac days, as each day's event list shows them.
    const int year = displayed.year, month = displayed.month;
    bool first = true;
    for (int day = 1; day <= DaysInMonth(year, month); ++day) {
        std::vector<EventRow> rows = DayEvents(query.Facts(displayed, {year, month, day}));
        std::erase_if(rows, [](const EventRow& row) { return row.event.kind == KindUserDay; });
        if (!rows.empty() && first) {
            std::fputs("\n", out);
            first = false;
        }
        char date[16];
        std::snprintf(date, sizeof date, "%2d/%2d ", month, day);
        PrintEventRows(out, rows, date, color);
    }
}

void PrintDay(const DayQuery& query, const DateTriple& displayed, bool color, std::FILE* out)
{
    const InfoPanel panel = FillInfoPanel(query, displayed);
    for (const std::string* text : {&panel.header, &panel.japanese, &panel.oldDate, &panel.moon})
        PrintLine(out, Shown(*text));

    PrintLine(out, "\n" + Shown(kEventListCaption.view()));
    PrintEventRows(out, panel.events, "  ", color);

    PrintLine(out, "\n" + Shown(kScheduleDayCaption.view()) + "  " + Shown(kScheduleListCaption.view()));
    for (const ScheduleRow& row : panel.schedules) {
        std::string day = row.dayText;
        day.resize(4, ' ');
        PrintLine(out, day + Painted(Shown(row.text), kKindSgr[row.event.kind], color));
    }
}

void PrintDump(const DayQuery& query, const DateTriple& from, const DateTriple& to, std::FILE* out)
{
    // Lines are gathered and written some 64 KiB at a time.
    constexpr std::size_t kChunk = 64 * 1024;
    DumpTexts texts;
    std::string line, chunk;
    chunk.reserve(kChunk + 1024);
    const auto flush = [&] {
        const bool written = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
        chunk.clear();
        return written;
    };
    for (DateTriple d = from; DayNumber(d) <= DayNumber(to); d = AddDays(d, 1)) {
        DumpLine(query.Facts(d, d), texts, line);
        chunk += line;
        if (chunk.size() >= kChunk && !flush())
            return;  // the output is gone: the caller says so
    }
    flush();
}

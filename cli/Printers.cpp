#include "cli/Printers.h"

#include "calendar/Kanshi.h"
#include "cli/DayConditions.h"
#include "cli/FixedDecimal.h"
#include "cli/TextCache.h"
#include "definitions/DayQuery.h"
#include "io/TerminalText.h"
#include "io/Utf8.h"
#include "viewmodel/CalendarViewModel.h"
#include "viewmodel/DayNotice.h"
#include "viewmodel/EventKinds.h"
#include "viewmodel/ViewNames.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ANSI attributes of the window's colours, readable on light and dark terminals alike.
constexpr const char* kToneSgr[] = {"1;31", "1;34", "1", "1;32"};  // by CellTone
constexpr const char* kTodaySgr = ";7";                            // reverse video

// Calendar text for the terminal: a control character from a file shows as "?".
std::string Shown(std::string_view text)
{
    return ReplaceControls(text);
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

// A grid line without its trailing blanks (a painted cell ends in its colour's reset).
void PrintGridLine(std::FILE* out, std::string line)
{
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

std::string PaintedCell(const DayCell& cell, int column, bool color)
{
    std::string sgr = kToneSgr[static_cast<int>(cell.tone)];
    if (cell.mark == CellMark::Today)
        sgr += kTodaySgr;
    return Painted(CellText(cell, column), sgr, color);
}

// The weekday names over a grid's columns.
std::string WeekdayHeader(bool color)
{
    std::string line;
    for (int column = 0; column < kGridColumns; ++column) {
        const CellTone tone = WeekdayHeaderTone(column);
        line += Painted(" " + Shown(WeekdayName(column)) + " ", kToneSgr[static_cast<int>(tone)], color);
    }
    return line;
}

constexpr int kCellWidth = 4;
constexpr int kBlockWidth = kGridColumns * kCellWidth;
constexpr std::string_view kBlockGap = "  ";

// UTF-8 text centred in `width` columns of a terminal (a wide character or emoji takes two).
std::string Centred(const std::string& text, int width)
{
    const int columns = utf8::Width(text);
    const int left = std::max(0, (width - columns) / 2);
    return std::string(static_cast<std::size_t>(left), ' ') + text +
           std::string(static_cast<std::size_t>(std::max(0, width - columns - left)), ' ');
}

// Months side by side as cal lays them out, each under its title: the month grid's cells,
// the other months' days left blank.
void PrintMonthBlocks(const DayQuery& query, const std::vector<DateTriple>& months,
                      const std::vector<std::string>& titles, bool color, std::FILE* out)
{
    std::vector<DayGrid> grids;
    for (const DateTriple& month : months)
        grids.push_back(FillDayGrid(query.Seen(month), month));
    const auto joined = [&](const std::function<std::string(std::size_t)>& block) {
        std::string line;
        for (std::size_t i = 0; i < grids.size(); ++i)
            line += (i ? std::string(kBlockGap) : std::string()) + block(i);
        PrintGridLine(out, line);
    };
    joined([&](std::size_t i) { return Centred(titles[i], kBlockWidth); });
    joined([&](std::size_t) { return WeekdayHeader(color); });
    for (int row = 0; row < kGridRows; ++row) {
        joined([&](std::size_t i) {
            std::string cells;
            for (int column = 0; column < kGridColumns; ++column) {
                const DayCell& cell = grids[i][static_cast<std::size_t>(row * kGridColumns + column)];
                cells += cell.otherMonth ? std::string(kCellWidth, ' ') : PaintedCell(cell, column, color);
            }
            return cells;
        });
    }
}

void PrintEventRows(std::FILE* out, const std::vector<EventRow>& rows, const std::string& prefix, bool color)
{
    for (const EventRow& row : rows)
        PrintLine(out, prefix + Painted(Shown(row.text), std::string(FactsOf(row.event.kind).sgr), color));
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
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// A number of the dump's dates, zero-padded to the width ("%04d", "%02d" of a number >= 0).
void AppendPadded(std::string& out, int value, std::size_t width)
{
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < width)
        out.append(width - length, '0');
    out.append(digits, length);
}

// "YYYY-MM-DD" appended.
void AppendDate(std::string& out, const DateTriple& d)
{
    AppendPadded(out, d.year, 4);
    out += '-';
    AppendPadded(out, d.month, 2);
    out += '-';
    AppendPadded(out, d.day, 2);
}

// The dump's texts as JSON strings (UTF-8, quoted, escaped), each made once for the run where
// it repeats day after day: the era's names, the six-day labels, the signs of the sixty-day
// cycle and the events' names.
class DumpTexts {
public:
    const std::string& Json(std::string_view text) { return m_texts.Get(text, JsonOf); }

    const std::string& Rokuyo(int index) { return Kept(m_rokuyo[static_cast<std::size_t>(index)], RokuyoName(index)); }

    const std::string& Kanshi(int place) { return Kept(m_kanshi[static_cast<std::size_t>(place)], KanshiName(place)); }

    // An event's name: by its place in its table, which holds the same name for the run, except
    // an appointment's (a source's place is no identity) and an extra holiday's (a year's own).
    const std::string& Name(const Event& e)
    {
        if (e.kind == KindSchedule || e.kind == KindExtraHoliday || e.index < 0)
            return Json(e.name);
        std::vector<std::string>& names = m_names[static_cast<std::size_t>(e.kind)];
        const auto place = static_cast<std::size_t>(e.index);
        if (place >= names.size())
            names.resize(place + 1);
        return Kept(names[place], e.name);
    }

    // By the era's place in its table (-1: none), asked every day.
    const std::string& Era(int era, std::string_view name)
    {
        const auto place = static_cast<std::size_t>(era + 1);
        if (place >= m_eras.size())
            m_eras.resize(place + 1);
        return Kept(m_eras[place], name);
    }

private:
    static std::string JsonOf(std::string_view text)
    {
        std::string json;
        AppendJsonString(json, text);
        return json;
    }
    static const std::string& Kept(std::string& json, std::string_view text)
    {
        if (json.empty())
            json = JsonOf(text);
        return json;
    }

    std::string m_rokuyo[6];
    std::string m_kanshi[kKanshiCycle];
    std::vector<std::string> m_eras;
    std::vector<std::string> m_names[KindCount];  // by kind
    TextCache m_texts;
};

// The names of the day's events of a kind, as a JSON array.
void AppendJsonNames(std::string& out, const DayFacts& facts, EventKind kind, DumpTexts& texts)
{
    out += '[';
    bool first = true;
    for (const Event& e : facts.events) {
        if (e.kind != kind)
            continue;
        if (!first)
            out += ',';
        first = false;
        out += texts.Name(e);
    }
    out += ']';
}

// The day's line of the dump, in place of what `line` held.
void DumpLine(const DayFacts& facts, DumpTexts& texts, std::string& line)
{
    const DateTriple& d = facts.date;
    line.assign("{\"date\":\"");
    AppendDate(line, d);
    line += "\",\"weekday\":";
    AppendInt(line, facts.weekday);
    line += ",\"era\":";
    line += texts.Era(facts.era, facts.eraName);
    line += ",\"era_year\":";
    AppendInt(line, facts.eraYear);
    line += ",\"old_month\":";
    AppendInt(line, facts.oldDate.MonthNumber());
    line += ",\"old_day\":";
    AppendInt(line, facts.oldDate.day);
    line += facts.oldDate.Leap() ? ",\"leap\":true,\"rokuyo\":" : ",\"leap\":false,\"rokuyo\":";
    if (facts.rokuyo >= 0)
        line += texts.Rokuyo(facts.rokuyo);
    else
        line += "null";
    line += ",\"kanshi\":";
    line += texts.Kanshi(facts.kanshi);
    line += ",\"moon_age\":";
    char age[32];
    line.append(age, static_cast<std::size_t>(FixedFour(age, facts.moonAge) - age));
    line += ",\"moon_phase\":";
    if (facts.moonPhase >= 0)
        AppendInt(line, facts.moonPhase);
    else
        line += "null";
    line += ",\"holiday\":";
    if (const Event* h = facts.Holiday()) {
        line += "{\"name\":";
        line += texts.Name(*h);
        line += ",\"kind\":\"";
        line += FactsOf(*h).dumpKind;
        line += "\"}";
    } else {
        line += "null";
    }
    line += ",\"almanac\":";
    AppendJsonNames(line, facts, KindAlmanacDay, texts);
    line += ",\"selected_days\":";
    AppendJsonNames(line, facts, KindSelectedDay, texts);
    line += ",\"user\":";
    AppendJsonNames(line, facts, KindUserDay, texts);
    line += ",\"schedules\":";
    AppendJsonNames(line, facts, KindSchedule, texts);
    line += "}\n";
}

// The lines `make` gives for the days from..to (it may leave one empty), written some 64 KiB at
// a time; stops at the first write that fails (the caller finds it with ferror).
template <typename MakeLine>
void WriteDayLines(const DateTriple& from, const DateTriple& to, std::FILE* out, MakeLine make)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::string line, chunk;
    chunk.reserve(kChunk + 1024);
    const auto flush = [&] {
        const bool written = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
        chunk.clear();
        return written;
    };
    for (std::int64_t day = DayNumber(from); day <= DayNumber(to); ++day) {
        const CivilDay c = CivilFromDays(day);
        make(DateTriple{static_cast<int>(c.year), c.month, c.day}, line);
        chunk += line;
        if (chunk.size() >= kChunk && !flush())
            return;  // the output is gone: the caller says so
    }
    flush();
}

}  // namespace

void PrintMonth(const DayQuery& query, const DateTriple& displayed, bool color, std::FILE* out)
{
    const DayGrid grid = FillDayGrid(query.Seen(displayed), displayed);
    PrintLine(out, Shown(HeaderLine(query.Facts(displayed, displayed))));

    PrintGridLine(out, WeekdayHeader(color));
    for (int row = 0; row < kGridRows; ++row) {
        std::string line;
        for (int column = 0; column < kGridColumns; ++column)
            line += PaintedCell(grid[static_cast<std::size_t>(row * kGridColumns + column)], column, color);
        PrintGridLine(out, line);
    }

    // The month's holidays and almanac days, as each day's event list shows them, then the
    // events of the user's other calendars with their times.
    const int year = displayed.year, month = displayed.month;
    bool first = true;
    for (int day = 1; day <= DaysInMonth(year, month); ++day) {
        const DayFacts facts = query.Facts(displayed, {year, month, day});
        std::vector<EventRow> rows = DayEvents(facts);
        std::erase_if(rows, [](const EventRow& row) { return row.event.kind == KindUserDay; });
        for (const Event& e : facts.events) {
            if (e.kind == KindSchedule && !e.calendar.empty())
                rows.push_back(EventRow{e, TimedTitle(e)});
        }
        if (!rows.empty() && first) {
            std::fputs("\n", out);
            first = false;
        }
        char date[16];
        std::snprintf(date, sizeof date, "%2d/%2d ", month, day);
        PrintEventRows(out, rows, date, color);
    }
}

void PrintYear(const DayQuery& query, int year, bool color, std::FILE* out)
{
    PrintGridLine(out, Centred(std::to_string(year) + "年", 3 * kBlockWidth + 2 * static_cast<int>(kBlockGap.size())));
    for (int first = 1; first <= 12; first += 3) {
        std::vector<DateTriple> months;
        std::vector<std::string> titles;
        for (int month = first; month < first + 3; ++month) {
            months.push_back({year, month, 1});
            titles.push_back(std::to_string(month) + "月");
        }
        if (first > 1)
            std::fputs("\n", out);
        PrintMonthBlocks(query, months, titles, color, out);
    }
}

void PrintThreeMonths(const DayQuery& query, const DateTriple& today, bool color, std::FILE* out)
{
    std::vector<DateTriple> months;
    std::vector<std::string> titles;
    for (int step = -1; step <= 1; ++step) {
        DateTriple month{today.year, today.month + step, 1};
        NormalizeDate(month);
        if (!IsCalendarDate(month))
            continue;  // before the first year or after the last
        months.push_back(month);
        titles.push_back(std::to_string(month.year) + "年" + std::to_string(month.month) + "月");
    }
    PrintMonthBlocks(query, months, titles, color, out);
}

void PrintDay(const DayQuery& query, const DateTriple& displayed, bool color, std::FILE* out)
{
    const InfoPanel panel = FillInfoPanel(query, displayed);
    const DayFacts facts = query.Facts(displayed, displayed);
    // The day's sign of the sixty-day cycle follows the old date and its six-day label.
    const std::string oldDate = panel.oldDate + " " + KanshiName(facts.kanshi);
    for (const std::string* text : {&panel.header, &panel.japanese, &oldDate, &panel.moon})
        PrintLine(out, Shown(*text));

    // The day's selected days join its list after the almanac days, as the day query orders them.
    std::vector<EventRow> rows = panel.events;
    if (std::none_of(rows.begin(), rows.end(), [](const EventRow& r) { return r.event.kind == KindSelectedDay; })) {
        auto at = std::find_if(rows.begin(), rows.end(), [](const EventRow& r) { return r.event.kind == KindUserDay; });
        for (const Event& e : facts.events) {
            if (e.kind == KindSelectedDay)
                at = rows.insert(at, EventRow{e, e.name}) + 1;
        }
    }
    PrintLine(out, "\n" + Shown(kEventListCaption));
    PrintEventRows(out, rows, "  ", color);

    PrintLine(out, "\n" + Shown(kScheduleDayCaption) + "  " + Shown(kScheduleListCaption));
    for (const ScheduleRow& row : panel.schedules) {
        std::string day = row.dayText;
        day.resize(std::max<std::size_t>(day.size() + 1, 4), ' ');  // "1/ 5" keeps a blank before the text
        PrintLine(out, day + Painted(Shown(row.text), std::string(FactsOf(row.event.kind).sgr), color));
    }
}

void PrintDump(const DayQuery& query, const DateTriple& from, const DateTriple& to, std::FILE* out)
{
    DumpTexts texts;
    DayFacts facts;
    WriteDayLines(from, to, out, [&](const DateTriple& d, std::string& line) {
        query.Facts(d, d, kAllEventKinds, facts);
        DumpLine(facts, texts, line);
    });
}

void PrintFind(const DayQuery& query, const DateTriple& from, const DateTriple& to,
               const std::vector<DayCondition>& conditions, bool json, std::FILE* out)
{
    std::vector<std::string_view> found(conditions.size());
    const EventKinds kinds = KindsLookedAt(conditions);
    DayFacts facts;
    WriteDayLines(from, to, out, [&](const DateTriple& d, std::string& line) {
        line.clear();
        query.Facts(d, d, kinds, facts);
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            found[i] = Satisfied(facts, conditions[i]);
            if (found[i].empty())
                return;
        }
        if (json) {
            line += "{\"date\":\"";
            AppendDate(line, d);
            line += "\",\"weekday\":";
            AppendInt(line, facts.weekday);
            line += ",\"matched\":[";
            for (std::size_t i = 0; i < found.size(); ++i) {
                if (i > 0)
                    line += ',';
                AppendJsonString(line, found[i]);
            }
            line += "]}\n";
            return;
        }
        AppendDate(line, d);
        line += '(';
        line += Shown(WeekdayName(facts.weekday));
        line += ')';
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (conditions[i].kind == ConditionKind::Weekday)
                continue;  // shown with the date
            line += ' ';
            line += Shown(found[i]);
        }
        line += '\n';
    });
}

void PrintAgenda(const DayQuery& query, const DateTriple& today, int days, bool json, std::FILE* out)
{
    DateTriple last = AddDays(today, days - 1);
    if (DayNumber(last) > DayNumber(kLastCalendarYear, 12, 31))
        last = {kLastCalendarYear, 12, 31};
    WriteDayLines(today, last, out, [&](const DateTriple& d, std::string& line) {
        line.clear();
        const DayNotice notice = NoticeOf(query, d);
        if (notice.Empty())
            return;
        if (!json) {
            line += Shown(notice.title);
            line += '\n';
            for (const NoticeItem& item : notice.items) {
                line += "  ";
                line += Shown(item.text);
                line += '\n';
            }
            return;
        }
        line += "{\"date\":\"";
        AppendDate(line, d);
        line += "\",\"title\":";
        AppendJsonString(line, notice.title);
        line += ",\"items\":[";
        for (std::size_t i = 0; i < notice.items.size(); ++i) {
            const NoticeItem& item = notice.items[i];
            line += i > 0 ? ",{\"when\":\"" : "{\"when\":\"";
            line += item.kind == NoticeItemKind::Today ? "today" : "ahead";
            line += "\",\"kind\":\"";
            line += item.event.kind == KindUserDay ? "user" : "schedule";
            line += "\",\"date\":\"";
            AppendDate(line, item.event.date);
            line += "\",\"name\":";
            AppendJsonString(line, item.event.name);
            line += ",\"text\":";
            AppendJsonString(line, item.text);
            line += '}';
        }
        line += "]}\n";
    });
}

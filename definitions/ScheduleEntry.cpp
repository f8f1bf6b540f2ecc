// The schedule file's format: an entry line (title, date, notice) and its block (the body),
// read and written one entry at a time. Nothing here touches a file.

#include "ScheduleEntry.h"

#include "DefinitionFile.h"
#include "calendar/CivilDate.h"
#include "io/Digits.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

inline constexpr Cp932Literal kHeaderTitle{"週間スケジュールファイル"};
inline constexpr std::string_view kSeparatorLine =
    ";============================================================================\n";
inline constexpr int kTitleColumn = 20;

// A body line that would end its block or lose a leading backslash is written with one
// more backslash in front; the reader drops it again.
bool NeedsEscape(char first, const FileText& text)
{
    return first == '}' || (first == '\\' && !text.BackslashAsYen());
}

inline constexpr Cp932Literal kIdeographicSpace{"　"};
inline constexpr Cp932Literal kFullWidthSlash{"／"};
inline constexpr Cp932Literal kFullWidthMinus{"－"};

std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    return i + 1 < text.size() && cp932::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
}

// The length of the blank at i: an ASCII one, or an ideographic space; 0 for anything else.
std::size_t BlankLength(std::string_view text, std::size_t i)
{
    if (std::isspace(static_cast<unsigned char>(text[i])))
        return 1;
    return text.substr(i).starts_with(kIdeographicSpace.view()) ? kIdeographicSpace.size() : 0;
}

// A character of the date and notice fields as an input method types it: "／" and "－" are
// their ASCII ones, an ideographic space is a blank (full-width digits are read as digits).
std::string_view AsFormatWrites(std::string_view character)
{
    if (character == kIdeographicSpace.view())
        return " ";
    if (character == kFullWidthSlash.view())
        return "/";
    if (character == kFullWidthMinus.view())
        return "-";
    return character;
}

// The notice after the date: blanks, then an optionally signed number; 1 without one.
int NoticeAfter(std::string_view rest)
{
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    const digits::IntRead read = digits::ReadInt(rest);
    return ScheduleNoticeWeeks(read.length > 0 ? read.value : kMinNoticeWeeks);
}

// Reads title, date and notice as the file format has them; the date fields stay 0 when the
// line has none.
void ParseStrictly(const char* line, CSchedule& entry)
{
    char title[kLineSize] = {};
    int consumed = -1;
    std::sscanf(line, "%511s %4d/%2d/%2d%n", title, &entry.year, &entry.month, &entry.day, &consumed);
    cp932::CopyInto(entry.title, title);
    entry.noticeWeeks = consumed >= 0 ? NoticeAfter(line + consumed) : kMinNoticeWeeks;
}

// Reads a line the format does not take as it is typed by hand: the title ends at an
// ideographic space too, full-width digits are digits, and the date may be YYYY-MM-DD.
void ParseForgivingly(std::string_view line, CSchedule& entry)
{
    std::size_t i = 0;
    while (i < line.size() && BlankLength(line, i) > 0)
        i += BlankLength(line, i);
    const std::size_t titleStart = i;
    while (i < line.size() && BlankLength(line, i) == 0)
        i += CharacterLength(line, i);
    cp932::CopyInto(entry.title, line.substr(titleStart, i - titleStart));
    std::string typed;
    for (; i < line.size(); i += CharacterLength(line, i))
        typed += AsFormatWrites(line.substr(i, CharacterLength(line, i)));
    const std::string rest = digits::AsciiFromCp932(typed);
    int year = 0, month = 0, day = 0, consumed = -1;
    char first = 0, second = 0;
    std::sscanf(rest.c_str(), " %4d%c%2d%c%2d%n", &year, &first, &month, &second, &day, &consumed);
    if (consumed < 0 || first != second || (first != '/' && first != '-'))
        return;
    entry.year = year;
    entry.month = month;
    entry.day = day;
    entry.noticeWeeks = NoticeAfter(std::string_view(rest).substr(static_cast<std::size_t>(consumed)));
}

// Writes the body's lines with line feeds between them; a line end in the body is a line feed,
// a carriage return or both together, as the reader takes them.
void AppendEscapedBody(std::string& out, std::string_view body, const FileText& text)
{
    for (;;) {
        const std::size_t end = body.find_first_of("\r\n");
        std::string_view line = body.substr(0, end);
        if (!line.empty() && NeedsEscape(line.front(), text)) {
            // The escaped line must still fit one file line, or its tail would be read as a
            // line of its own; its last character gives way.
            out += '\\';
            if (line.size() > kLineSize - 2)
                line = line.substr(0, cp932::FitLength(line, kLineSize - 2));
        }
        out += text.Of(line);
        if (end == std::string_view::npos)
            return;
        out += '\n';
        body.remove_prefix(body.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    }
}

// The date of a token of its own, as ParseForgivingly reads one: YYYY/MM/DD or YYYY-MM-DD, in
// ASCII or full-width characters.
bool ReadDateToken(std::string_view token, DateTriple& date)
{
    std::string typed;
    for (std::size_t i = 0; i < token.size(); i += CharacterLength(token, i))
        typed += AsFormatWrites(token.substr(i, CharacterLength(token, i)));
    const std::string ascii = digits::AsciiFromCp932(typed);
    int consumed = -1;
    char first = 0, second = 0;
    date = {};
    std::sscanf(ascii.c_str(), "%4d%c%2d%c%2d%n", &date.year, &first, &date.month, &second, &date.day, &consumed);
    return consumed == static_cast<int>(ascii.size()) && first == second && (first == '/' || first == '-') &&
           ascii.front() != '-' && ascii.front() != '+' && IsCalendarDate(date);
}

// A notice of a token of its own: digits with an optional sign.
bool ReadNoticeToken(std::string_view token, int& notice)
{
    const std::string ascii = digits::AsciiFromCp932(token);
    const digits::IntRead read = digits::ReadInt(ascii);
    if (read.length == 0 || read.length != ascii.size())
        return false;
    notice = ScheduleNoticeWeeks(read.value);
    return true;
}

}  // namespace

bool ParseEntryLineFromEnd(std::string_view line, CSchedule& entry)
{
    // A lead byte takes only a trail byte with it: a blank after it stays a blank.
    auto characterLength = [line](std::size_t i) {
        if (CharacterLength(line, i) == 1)
            return std::size_t{1};
        const auto trail = static_cast<unsigned char>(line[i + 1]);
        return trail >= 0x40 && trail != 0x7F && trail <= 0xFC ? std::size_t{2} : std::size_t{1};
    };
    struct Token {
        std::size_t start, end;
    };
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t blank = BlankLength(line, i)) {
            i += blank;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && BlankLength(line, i) == 0)
            i += characterLength(i);
        tokens.push_back({start, i});
    }
    auto text = [&line](const Token& t) { return line.substr(t.start, t.end - t.start); };
    int notice = kMinNoticeWeeks;
    DateTriple date;
    std::size_t dateAt = tokens.size();
    if (tokens.size() >= 3 && ReadNoticeToken(text(tokens.back()), notice) &&
        ReadDateToken(text(tokens[tokens.size() - 2]), date))
        dateAt = tokens.size() - 2;
    else if (tokens.size() >= 2 && ReadDateToken(text(tokens.back()), date))
        dateAt = tokens.size() - 1, notice = kMinNoticeWeeks;
    if (dateAt == tokens.size())
        return false;
    const std::string_view title = line.substr(tokens.front().start, tokens[dateAt - 1].end - tokens.front().start);
    cp932::CopyInto(entry.title, title);
    entry.year = date.year;
    entry.month = date.month;
    entry.day = date.day;
    entry.noticeWeeks = notice;
    return true;
}

bool ParseEntryLineByFormat(const char* line, CSchedule& entry)
{
    ParseStrictly(line, entry);
    if (IsCalendarDate({entry.year, entry.month, entry.day}))
        return true;
    entry.year = entry.month = entry.day = 0;
    ParseForgivingly(line, entry);
    return IsCalendarDate({entry.year, entry.month, entry.day});
}

bool ParseEntryLine(const char* line, CSchedule& entry)
{
    if (ParseEntryLineByFormat(line, entry))
        return true;
    // A title with blanks inside: the date and the notice are the line's last words. A line
    // that gives none keeps what the format's reading left.
    return ParseEntryLineFromEnd(line, entry);
}

std::string ScheduleHeader()
{
    std::string out;
    out += kSeparatorLine;
    out += ";\tTavrine Ver 1.76\t";  // fixed text: no locale can change the decimal point
    out += kHeaderTitle.view();
    out += '\n';
    out += kSeparatorLine;
    return out;
}

void AppendEntry(std::string& out, const CSchedule& entry, const FileText& text)
{
    char date[64];
    const int dateLength =
        std::snprintf(date, sizeof date, "%04d/%02d/%02d\t%d", entry.year, entry.month, entry.day, entry.noticeWeeks);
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
    out += text.Of(title);
    out.append(static_cast<std::size_t>(padding), ' ');
    out += date;
    out += '\n';
    out += "{\n";
    AppendEscapedBody(out, entry.body, text);
    out += "\n}\n";
}

std::string Encoded(std::string_view text, cp932::FileEncoding encoding, bool fileStart)
{
    std::string out(fileStart && encoding == cp932::FileEncoding::Utf8WithBom ? cp932::kUtf8Bom : "");
    return out + FileText{encoding}.Of(text);
}

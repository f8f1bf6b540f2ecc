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

inline constexpr std::string_view kHeaderTitle{"週間スケジュールファイル"};
inline constexpr std::string_view kSeparatorLine =
    ";============================================================================\n";
inline constexpr int kTitleColumn = 20;

// A body line that would end its block or lose a leading backslash is written with one
// more backslash in front; the reader drops it again.
bool NeedsEscape(char first)
{
    return first == '}' || first == '\\';
}

inline constexpr std::string_view kIdeographicSpace{"　"};
inline constexpr std::string_view kFullWidthSlash{"／"};
inline constexpr std::string_view kFullWidthMinus{"－"};

std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    return std::max<std::size_t>(1, utf8::CharacterAt(text, i));
}

// The length of the blank at i: an ASCII one, or an ideographic space; 0 for anything else.
std::size_t BlankLength(std::string_view text, std::size_t i)
{
    if (std::isspace(static_cast<unsigned char>(text[i])))
        return 1;
    return text.substr(i).starts_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

// A character of the date and notice fields as an input method types it: "／" and "－" are
// their ASCII ones, an ideographic space is a blank (full-width digits are read as digits).
std::string_view AsFormatWrites(std::string_view character)
{
    if (character == kIdeographicSpace)
        return " ";
    if (character == kFullWidthSlash)
        return "/";
    if (character == kFullWidthMinus)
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
    char title[kLineTextSize] = {};
    int consumed = -1;
    std::sscanf(line, "%1533s %4d/%2d/%2d%n", title, &entry.year, &entry.month, &entry.day, &consumed);
    entry.title = title;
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
    entry.title = line.substr(titleStart, i - titleStart);
    std::string typed;
    for (; i < line.size(); i += CharacterLength(line, i))
        typed += AsFormatWrites(line.substr(i, CharacterLength(line, i)));
    const std::string rest = digits::AsciiFromUtf8(typed);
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

// Writes the body's lines (in the file's encoding) with line feeds between them; a line end in
// the body is a line feed, a carriage return or both together, as the reader takes them.
void AppendEscapedBody(std::string& out, std::string_view body, const FileText& text)
{
    for (;;) {
        const std::size_t end = body.find_first_of("\r\n");
        std::string_view line = body.substr(0, end);
        if (!line.empty() && NeedsEscape(line.front())) {
            // The escaped line must still fit one file line, or its tail would be read as a
            // line of its own; its last character gives way.
            out += '\\';
            if (line.size() > kLineSize - 2)
                line = line.substr(0, text.Fit(line, kLineSize - 2));
        }
        out += line;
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
    const std::string ascii = digits::AsciiFromUtf8(typed);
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
    const std::string ascii = digits::AsciiFromUtf8(token);
    const digits::IntRead read = digits::ReadInt(ascii);
    if (read.length == 0 || read.length != ascii.size())
        return false;
    notice = ScheduleNoticeWeeks(read.value);
    return true;
}

}  // namespace

bool ParseEntryLineFromEnd(std::string_view line, CSchedule& entry)
{
    auto characterLength = [line](std::size_t i) { return CharacterLength(line, i); };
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
    entry.title = title;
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
    out += kHeaderTitle;
    out += '\n';
    out += kSeparatorLine;
    return out;
}

void AppendEntry(std::string& out, const CSchedule& entry, const FileText& text)
{
    char date[64];
    const int dateLength =
        std::snprintf(date, sizeof date, "%04d/%02d/%02d\t%d", entry.year, entry.month, entry.day, entry.noticeWeeks);
    const bool titleAsRead =
        text.bytesAsRead && !entry.fileTitle.empty() && text.Decoded(entry.fileTitle) == entry.title;
    std::string title = titleAsRead ? entry.fileTitle : text.Of(entry.title);
    // A title read from a line that began with a blank may begin with "{"; a blank in front
    // keeps it from opening a block, and the reader skips it again.
    const int shift = !title.empty() && title.front() == '{' ? 1 : 0;
    // The entry line must stay one line of the file: the padding gives way, and a title
    // longer than a hand-written file may hold is cut.
    const int room = kLineSize - 1 - shift - 1 - dateLength;
    if (static_cast<int>(title.size()) > room)
        title.resize(text.Fit(title, static_cast<std::size_t>(room)));
    // The title column: 20 bytes of a CP932 file, 20 display columns of a UTF-8 one, so that
    // either lines up in a terminal.
    const int width = text.IsCp932() ? static_cast<int>(title.size()) : utf8::Width(title);
    int padding = std::max(1, std::abs(kTitleColumn - width));
    if (static_cast<int>(title.size()) + padding > room + 1)
        padding = 1;
    out.append(static_cast<std::size_t>(shift), ' ');
    out += title;
    out.append(static_cast<std::size_t>(padding), ' ');
    out += date;
    out += '\n';
    out += "{\n";
    const bool bodyAsRead = text.bytesAsRead && !entry.fileBody.empty() && text.Decoded(entry.fileBody) == entry.body;
    AppendEscapedBody(out, bodyAsRead ? entry.fileBody : text.Of(entry.body), text);
    out += "\n}\n";
}

std::string FileText::Of(std::string_view text) const
{
    if (!IsCp932())
        return std::string(text);
    std::string out;
    while (!text.empty()) {
        std::string bytes;
        if (cp932::FromUtf8(text, bytes)) {
            out += bytes;
            break;
        }
        const cp932::Unheld unheld = cp932::FirstUnheld(text);
        const std::size_t at = static_cast<std::size_t>(unheld.bytes.data() - text.data());
        cp932::FromUtf8(text.substr(0, at), bytes);
        out += bytes;
        out += '?';
        text.remove_prefix(at + unheld.bytes.size());
    }
    return out;
}

std::string Encoded(std::string_view text, cp932::FileEncoding encoding, bool fileStart)
{
    std::string out(fileStart && encoding == cp932::FileEncoding::Utf8WithBom ? cp932::kUtf8Bom : "");
    return out + FileText{encoding}.Of(text);
}

// The schedule file: appointments read at start-up and after a change of day, written back
// without those dated before today, which go to the archive file beside it.

#include "CalendarStore.h"
#include "DefinitionFile.h"
#include "ScheduleNotices.h"
#include "io/AtomicFile.h"
#include "io/GrowingFileEncoding.h"

#include "calendar/CivilDate.h"
#include "io/Cp932.h"
#include "io/Digits.h"
#include "io/EngineHost.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

inline constexpr Cp932Literal kScheduleFileError{"スケジュール定義ファイルが開けません."};
inline constexpr Cp932Literal kHeaderTitle{"週間スケジュールファイル"};
inline constexpr std::string_view kSeparatorLine =
    ";============================================================================\n";
inline constexpr int kTitleColumn = 20;

// How CP932 text is written to a file: in its encoding, a UTF-8 file with the look-alikes it
// was written with.
struct FileText {
    cp932::FileEncoding encoding = cp932::FileEncoding::Cp932;
    cp932::LookAlikeSet lookAlikes = 0;

    std::string Of(std::string_view text) const
    {
        return encoding == cp932::FileEncoding::Cp932 ? std::string(text) : cp932::ToUtf8(text, lookAlikes);
    }
    // A backslash of the text is written as "¥", which is no escape.
    bool BackslashAsYen() const { return encoding != cp932::FileEncoding::Cp932 && Of("\\") != "\\"; }
};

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

// Reads an entry line; false when it gives no date within the calendar's years. A line the
// format reads keeps what it reads; only then is it read the forgiving way.
bool ParseEntryLine(const char* line, CSchedule& entry)
{
    ParseStrictly(line, entry);
    if (IsCalendarDate({entry.year, entry.month, entry.day}))
        return true;
    entry.year = entry.month = entry.day = 0;
    ParseForgivingly(line, entry);
    return IsCalendarDate({entry.year, entry.month, entry.day});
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

std::string Header()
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

// Text of the file in its encoding; the byte-order mark only where a file starts.
std::string Encoded(std::string_view text, cp932::FileEncoding encoding, bool fileStart)
{
    std::string out(fileStart && encoding == cp932::FileEncoding::Utf8WithBom ? cp932::kUtf8Bom : "");
    return out + FileText{encoding}.Of(text);
}

// Adds a name to a list of names of the read-loss message, a line feed after each, as far as
// they fit whole.
void AddName(char (&names)[kTextSize], std::string_view name)
{
    const std::size_t used = std::string_view(names).size();
    if (used + name.size() + 1 < sizeof names) {
        name.copy(names + used, name.size());
        names[used + name.size()] = '\n';
    }
}

// An entry as the read-loss message names it: its date and title.
void AddAlteredName(ScheduleReadLoss& loss, const CSchedule& entry)
{
    char date[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d ", entry.year, entry.month, entry.day);
    AddName(loss.alteredNames, date + std::string(entry.title));
}

// An entry line that could not be read, as the message names it: its first characters, blanks
// as spaces.
void AddUnreadableName(ScheduleReadLoss& loss, std::string_view line)
{
    constexpr std::size_t kShown = 40;
    std::string name(line.substr(0, cp932::FitLength(line, kShown)));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c > 0 && c < ' '; }, ' ');
    if (name.size() < line.size())
        name += "...";
    AddName(loss.unreadableNames, name);
}

std::string SiblingPath(const char* path, const char* name)
{
    const std::string_view p = path;
    const std::size_t slash = p.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1)) + name;
}

// Text kept up to a body's capacity and a byte more, so that whether it was cut and how the
// field is cut stay as with the whole text; the rest is only noted.
struct BoundedText {
    std::string text;
    bool cut = false;

    void Append(std::string_view more)
    {
        const std::size_t room = kTextSize - text.size();
        if (more.size() > room) {
            more = more.substr(0, room);
            cut = true;
        }
        text += more;
    }
};

// What an append reads of the archive's end.
constexpr std::size_t kArchiveLook = 65536;

// What an append writes first so that its entries read as entries after any end a crash may
// have cut: a line feed after an unfinished last line, "}" after a block left open. `tail` is
// the archive's end, from its start when `whole`.
std::string ArchiveJoint(std::string_view tail, bool whole)
{
    std::string joint;
    if (tail.empty())
        return joint;
    if (tail.back() != '\n' && tail.back() != '\r')
        joint += '\n';
    if (!whole) {
        const std::size_t end = tail.find_first_of("\r\n");  // the first line may be cut
        tail.remove_prefix(end == std::string_view::npos ? tail.size() : end + 1);
    }
    bool inBlock = false;
    for (std::size_t start = 0; start < tail.size();) {
        const char first = tail[start];
        if (inBlock ? first == '}' : first == '{')
            inBlock = !inBlock;
        const std::size_t end = tail.find_first_of("\r\n", start);
        start = end == std::string_view::npos ? tail.size() : end + 1;
    }
    if (inBlock)
        joint += "}\n";
    return joint;
}

// Adds entries at the end of the archive, or makes it with the header; `entries` gives the
// file text of the entries in the encoding the archive has.
bool AppendToArchive(const std::string& path, cp932::FileEncoding scheduleEncoding,
                     const std::function<std::string(cp932::FileEncoding)>& entries, int& error)
{
    AppendingFile archive;
    std::string bytes;
    if (archive.Open(path)) {
        if (archive.Size() == 0) {
            bytes = Encoded(Header(), scheduleEncoding, true) + entries(scheduleEncoding);
        } else {
            const long long tailStart = std::max(0LL, archive.Size() - static_cast<long long>(kArchiveLook));
            const std::string tail = archive.Read(tailStart, kArchiveLook);
            bytes =
                ArchiveJoint(tail, tailStart == 0) + entries(EncodingOfGrowingFile(archive).value_or(scheduleEncoding));
        }
        if (archive.Append(bytes))
            return true;
    }
    error = archive.Error();
    return false;
}

}  // namespace

void CCalendar::ReadScheduleFile(const char* path)
{
    for (CSchedule& entry : m_schedules)
        entry = CSchedule{};
    m_scheduleCount = 0;
    m_scheduleLoss = {};

    DefinitionFile file;
    file.OpenOrFail(path, kScheduleFileError.c_str());
    m_scheduleEncoding = file.Encoding();
    m_scheduleLookAlikes = file.LookAlikes();

    // The entry a block belongs to: none before the first entry line, nor once the table is full.
    CSchedule* current = nullptr;
    bool currentCut = false;      // its body was already counted as cut
    bool currentAltered = false;  // it was already counted as altered
    const auto noteAltered = [&] {
        if (current && !currentAltered && file.LineAltered()) {
            currentAltered = true;
            ++m_scheduleLoss.altered;
            AddAlteredName(m_scheduleLoss, *current);
        }
    };
    bool beforeFirst = true;
    BoundedText block;
    bool strayText = false;  // a block before the first entry holds a line
    ReadBlockedFile(file,
                    {
                        .onEntry =
                            [&](const char* line, bool faulty) {
                                beforeFirst = false;
                                current = nullptr;
                                currentCut = false;
                                currentAltered = false;
                                if (m_scheduleCount == kTableCapacity) {
                                    ++m_scheduleLoss.entries;
                                    return;
                                }
                                CSchedule& entry = m_schedules[m_scheduleCount];
                                if (faulty || !ParseEntryLine(line, entry)) {
                                    // No date is made up for it; it stays in the backup only.
                                    entry = CSchedule{};
                                    ++m_scheduleLoss.unreadable;
                                    AddUnreadableName(m_scheduleLoss, line);
                                    return;
                                }
                                current = &entry;
                                ++m_scheduleCount;
                                noteAltered();
                            },
                        .onBlockLine =
                            [&](const char* line, bool faulty) {
                                strayText = strayText || beforeFirst;
                                if (!current)
                                    return;  // dropped with its entry, or before the first one
                                noteAltered();
                                if (faulty)
                                    ++(file.LineHasNul(Comments::None) ? m_scheduleLoss.nuls : m_scheduleLoss.lines);
                                block.Append(line[0] == '\\' && file.LineStartsWithBackslash() ? line + 1 : line);
                                block.Append("\n");
                            },
                        .onBlockEnd =
                            [&] {
                                if (current && !block.text.empty()) {
                                    if (!block.cut)
                                        block.text.pop_back();  // the body does not end with the block's last line feed
                                    const std::string body = current->body + block.text;  // further blocks are appended
                                    if ((block.cut || body.size() >= sizeof current->body) && !currentCut) {
                                        ++m_scheduleLoss.bodies;
                                        currentCut = true;
                                    }
                                    cp932::CopyInto(current->body, body);
                                } else if (beforeFirst && strayText) {
                                    ++m_scheduleLoss.blocks;
                                }
                                block = {};
                                strayText = false;
                            },
                    });
    m_scheduleBackupDue = m_scheduleLoss.Any();
    m_scheduleToday = {m_todayYear, m_todayMonth, m_todayDay};
}

bool CCalendar::BackUpScheduleFile(const char* path, std::string& kept, ScheduleWriteFailure* failure)
{
    kept.clear();
    if (!m_scheduleBackupDue)
        return true;
    struct stat info {};
    if (stat(path, &info) != 0 && errno == ENOENT) {
        m_scheduleBackupDue = false;  // nothing left to keep
        return true;
    }
    const std::string name = std::string(path) + kScheduleBackupSuffix;
    const CopyResult copy = CopyToFreeName(path, name, kept);
    if (copy != CopyResult::Copied) {
        if (failure) {
            using File = ScheduleWriteFailure::File;
            *failure = {copy == CopyResult::Existed ? File::BackupNamesTaken : File::Backup, name, errno};
        }
        kept.clear();
        return false;
    }
    m_scheduleBackupDue = false;
    return true;
}

void CCalendar::WriteScheduleFile(const char* path, ScheduleArchiveReport* report)
{
    ScheduleWriteFailure failure;
    if (!SaveScheduleFile(path, report, &failure))
        Host().Fatal(failure.file == ScheduleWriteFailure::File::Schedule ? kScheduleFileError.c_str()
                                                                          : WriteFailureMessage(failure).c_str());
}

bool CCalendar::SaveScheduleFile(const char* path, ScheduleArchiveReport* report, ScheduleWriteFailure* failure)
{
    std::string kept;
    if (!BackUpScheduleFile(path, kept, failure))
        return false;

    const DateTriple today{m_todayYear, m_todayMonth, m_todayDay};
    const FileText text{m_scheduleEncoding, m_scheduleLookAlikes};
    std::string out;
    std::vector<const CSchedule*> past;
    ScheduleArchiveReport moved;
    for (int i = 0; i < m_scheduleCount && i < kTableCapacity; ++i) {
        const CSchedule& entry = m_schedules[i];
        if (DayNumber(today.year, today.month, today.day) <= DayNumber(entry.year, entry.month, entry.day)) {
            AppendEntry(out, entry, text);
        } else if (!entry.archived) {
            past.push_back(&entry);
            ++moved.moved;
            if (DayNumber(m_scheduleToday.year, m_scheduleToday.month, m_scheduleToday.day) <
                DayNumber(entry.year, entry.month, entry.day))
                ++moved.afterLastToday;
        }
    }

    // The past entries are safe in the archive before the file that no longer has them is written.
    if (!past.empty()) {
        const std::string archivePath = SiblingPath(path, kScheduleArchiveName);
        int error = 0;
        const auto entries = [&](cp932::FileEncoding encoding) {
            const FileText archiveText{encoding, encoding == m_scheduleEncoding ? m_scheduleLookAlikes : 0};
            std::string bytes;
            for (const CSchedule* entry : past)
                AppendEntry(bytes, *entry, archiveText);
            return bytes;
        };
        if (!AppendToArchive(archivePath, m_scheduleEncoding, entries, error)) {
            if (failure)
                *failure = {ScheduleWriteFailure::File::Archive, archivePath, error};
            return false;
        }
        for (int i = 0; i < m_scheduleCount && i < kTableCapacity; ++i) {
            CSchedule& entry = m_schedules[i];
            if (DayNumber(today.year, today.month, today.day) > DayNumber(entry.year, entry.month, entry.day))
                entry.archived = true;
        }
    }
    if (report)
        *report = moved;
    if (!WriteFileAtomically(path, Encoded(Header(), m_scheduleEncoding, true) + out)) {
        if (failure)
            *failure = {ScheduleWriteFailure::File::Schedule, path, errno};
        return false;
    }
    m_scheduleToday = today;
    return true;
}

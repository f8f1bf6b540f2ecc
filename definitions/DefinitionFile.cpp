/*
 * Turns the bytes of a definition file into NUL-terminated UTF-8 lines and sorts such lines into
 * entries and note blocks. Opening scans the file once to settle its encoding, then rewinds it;
 * ReadLine gathers raw bytes, cuts them to the line limit, converts them and records where the
 * first NUL and semicolon lie. RawOf, LineFaulty and the like answer from that record, so ask them
 * before the next ReadLine. ReadBlockedFile drives this loop and hands the lines to callbacks.
 * Failures end in EndReading, which throws while a FailuresThrown lives and otherwise ends the
 * program.
 */
#include "DefinitionFile.h"

#include "CalendarStore.h"
#include "io/EngineHost.h"
#include "io/RegularFile.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

DefinitionFile::~DefinitionFile()
{
    if (m_file)
        std::fclose(m_file);
}

bool DefinitionFile::Open(const char* path)
{
    // Only a regular file: a folder has no lines, a named pipe or a device may never end.
    const int fd = OpenRegularFile(path);
    // fdopen takes over the descriptor only when it succeeds; after a failure it must still be
    // closed here.
    if (fd >= 0 && !(m_file = fdopen(fd, "rb")))
        close(fd);
    if (m_file)
        DecideEncoding();
    return m_file != nullptr;
}

void DefinitionFile::DecideEncoding()
{
    char chunk[kScanChunk];
    cp932::Utf8Scan scan;
    bool bom = false;
    bool first = true;
    std::size_t n = 0;
    while (scan.Viable() && (n = std::fread(chunk, 1, sizeof chunk, m_file)) > 0) {
        if (first)
            bom = std::string_view(chunk, n).starts_with(cp932::kUtf8Bom);
        first = false;
        scan.Feed({chunk, n});
    }
    m_plainAscii = !bom && !scan.HasMultiByte();
    // The mark decides alone, even when invalid bytes follow it. Without one, a file of pure ASCII
    // counts as Cp932, which gives the same text.
    m_encoding = bom                                   ? cp932::FileEncoding::Utf8WithBom
                 : scan.Valid() && scan.HasMultiByte() ? cp932::FileEncoding::Utf8
                                                       : cp932::FileEncoding::Cp932;
    // The scan has consumed the file, so reading starts over, behind the mark if there is one;
    // otherwise the mark would become part of the first line.
    std::rewind(m_file);
    if (bom)
        std::fseek(m_file, static_cast<long>(cp932::kUtf8Bom.size()), SEEK_SET);
}

namespace {

// A count rather than a flag, so that when nested FailuresThrown objects end, the outer one still
// holds.
int g_failuresThrown = 0;

[[noreturn]] void EndReading(const char* message)
{
    // The failure copies the message into its own string, which matters because Fail passes the
    // buffer of a local that unwinding destroys.
    if (g_failuresThrown > 0)
        throw DefinitionFailure{message};
    Host().Fatal(message);
    std::abort();  // Fatal does not return
}

}  // namespace

FailuresThrown::FailuresThrown()
{
    ++g_failuresThrown;
}

FailuresThrown::~FailuresThrown()
{
    --g_failuresThrown;
}

void DefinitionFile::OpenOrFail(const char* path, const char* cannotOpenMessage)
{
    // Only the pointer is kept, for a later Fail, so the caller's text must outlive this object.
    m_cannotOpen = cannotOpenMessage;
    if (!Open(path))
        EndReading(cannotOpenMessage);
}

void DefinitionFile::Fail() const
{
    static constexpr std::string_view kLineStart = "（";
    static constexpr std::string_view kLineEnd = "行目を読めません）";
    const std::string message =
        m_cannotOpen + std::string(kLineStart) + std::to_string(m_lineNumber) + std::string(kLineEnd);
    EndReading(message.c_str());
}

bool DefinitionFile::LineHasNul(Comments comments) const
{
    // Without a semicolon the limit is npos, so a NUL at any place counts. For a semicolon at 1
    // and a NUL at 5, AfterSemicolon gives false and None gives true.
    const std::size_t end = comments == Comments::AfterSemicolon ? m_semicolonAt : std::string_view::npos;
    return m_nulAt != std::string_view::npos && m_nulAt < end;
}

bool DefinitionFile::LineFaulty(Comments comments) const
{
    // A semicolon in the kept text means that the bytes lost at the cut belonged to the comment.
    const bool commentCut = comments == Comments::AfterSemicolon && m_semicolonAt != std::string_view::npos;
    return LineHasNul(comments) || (m_lineCut && !commentCut);
}

void DefinitionFile::NoteLine(const char* line, std::size_t length)
{
    // The length is passed in because the text may itself hold a NUL, where strlen would stop.
    const std::string_view text(line, length);
    m_nulAt = text.find('\0');
    m_semicolonAt = text.find(';');
}

void DefinitionFile::ReadRaw()
{
    m_raw.clear();
    m_lineEnded = false;
    m_lineEnd = {};
    // One byte more than a line holds tells whether the line goes on after it; a UTF-8 line is
    // read a little further, to see whether the character at its cut goes on.
    const std::size_t limit = m_encoding == cp932::FileEncoding::Cp932 ? kLineSize : kLineSize + kClusterLook;
    // In a CP932 file, 511 bytes and a line feed end inside the loop; a line of 512 bytes leaves
    // it with m_raw at 512, which ReadLine takes as too long.
    while (m_raw.size() < limit) {
        const int c = std::getc(m_file);
        if (c == '\r') {
            // A lone carriage return ends the line too, so the byte after it goes back to begin
            // the next one.
            const int next = std::getc(m_file);
            if (next != '\n' && next != EOF)
                std::ungetc(next, m_file);
            m_lineEnd = next == '\n' ? "\r\n" : "\r";
        } else {
            m_lineEnd = c == '\n' ? "\n" : "";
        }
        if (c == EOF || c == '\n' || c == '\r') {
            m_lineEnded = true;
            return;
        }
        m_raw += static_cast<char>(c);
    }
}

void DefinitionFile::Convert(char (&line)[kLineTextSize])
{
    m_rawAt.clear();
    m_lineAltered = false;
    std::size_t length = 0;
    // Records one raw offset for each byte of text. A two-byte CP932 character at offset 0 that
    // takes three bytes in UTF-8 gives 0, 0, 0, and the closing entry 2. The copy checks no
    // bounds; it relies on a raw byte giving at most three bytes of text.
    const auto add = [&](std::string_view text, std::size_t rawStart) {
        text.copy(line + length, text.size());
        m_rawAt.insert(m_rawAt.end(), text.size(), rawStart);
        length += text.size();
    };
    const std::string_view raw = m_raw;
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    for (std::size_t i = 0; i < raw.size();) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (byte < 0x80) {
            add(raw.substr(i, 1), i);
            ++i;
            continue;
        }
        if (m_encoding != cp932::FileEncoding::Cp932) {
            const std::size_t n = utf8::CharacterAt(raw, i);
            add(n > 0 ? raw.substr(i, n) : kReplacement, i);
            m_lineAltered = m_lineAltered || n == 0;
            i += n > 0 ? n : 1;
            continue;
        }
        // A CP932 character converts on its own: a lead byte with the byte after it, or one byte.
        const std::size_t n = cp932::IsLeadByte(byte) && i + 1 < raw.size() ? 2 : 1;
        const std::string converted = cp932::ToUtf8(raw.substr(i, n));
        // When a pair does not convert, only its lead byte is replaced and the next byte is
        // examined again by itself, so an ASCII character there is not swallowed.
        if (!converted.starts_with(kReplacement) || n == 1) {
            add(converted, i);
            m_lineAltered = m_lineAltered || converted == kReplacement;
            i += n;
        } else {
            add(kReplacement, i);  // a lead byte the next byte does not complete
            m_lineAltered = true;
            ++i;
        }
    }
    line[length] = '\0';
    // The closing entry lets RawOf use the end of the text as an index.
    m_rawAt.push_back(raw.size());
    m_textLength = length;
}

std::string_view DefinitionFile::RawOf(std::size_t begin, std::size_t end) const
{
    // The end is clamped first, then begin to it, so a reversed or oversized range gives an empty
    // or shortened view. The view points into m_raw and lasts until the next ReadLine.
    end = std::min(end, m_textLength);
    begin = std::min(begin, end);
    return std::string_view(m_raw).substr(m_rawAt[begin], m_rawAt[end] - m_rawAt[begin]);
}

std::string DefinitionFile::Decoded(std::string_view bytes) const
{
    return m_encoding == cp932::FileEncoding::Cp932 ? cp932::ToUtf8(bytes) : utf8::Repaired(bytes);
}

std::size_t DefinitionFile::EncodedLength(std::string_view utf8) const
{
    return m_encoding == cp932::FileEncoding::Cp932 ? cp932::EncodedLength(utf8) : utf8.size();
}

bool DefinitionFile::ReadLine(char (&line)[kLineTextSize])
{
    m_lineCut = false;
    // Looking one byte ahead tells an empty line from the end of the file: "a" with a line feed is
    // one line, with no empty line after it.
    const int first = std::getc(m_file);
    if (first == EOF) {
        m_raw.clear();
        m_rawAt.assign(1, 0);
        m_textLength = 0;
        line[0] = '\0';
        return false;
    }
    std::ungetc(first, m_file);
    ++m_lineNumber;
    ReadRaw();
    if (m_raw.size() > kLineSize - 1) {
        // A line longer than a line holds: a CP932 one is cut at its 511th byte, a UTF-8 one
        // between characters.
        const std::size_t keep =
            m_encoding == cp932::FileEncoding::Cp932 ? kLineSize - 1 : utf8::FitLength(m_raw, kLineSize - 1);
        // Must come before the resize, which discards the bytes past the cut. kLineTextSize lies
        // beyond any position in the text, so a semicolon in the kept part hides such a NUL.
        m_nulAt = m_raw.find('\0', keep) != std::string::npos ? kLineTextSize : std::string_view::npos;
        m_raw.resize(keep);
        SkipRestOfLine();
        m_lineCut = true;
        ++m_cutLines;
    }
    // NoteLine overwrites m_nulAt, so the finding from the cut part is saved and put back only if
    // the kept text has no NUL of its own.
    const std::size_t cutNul = m_lineCut ? m_nulAt : std::string_view::npos;
    Convert(line);
    NoteLine(line, m_textLength);
    if (m_nulAt == std::string_view::npos)
        m_nulAt = cutNul;
    return true;
}

void DefinitionFile::SkipRestOfLine()
{
    m_lineEnd = {};
    for (int c; (c = std::getc(m_file)) != EOF;) {
        if (c == '\0' && m_nulAt == std::string_view::npos)
            m_nulAt = kLineTextSize;
        if (c == '\n') {
            m_lineEnd = "\n";
            return;
        }
        if (c == '\r') {
            const int next = std::getc(m_file);
            if (next != '\n' && next != EOF)
                std::ungetc(next, m_file);
            m_lineEnd = next == '\n' ? "\r\n" : "\r";
            return;
        }
    }
}

void CutComment(char* line)
{
    if (char* semicolon = std::strchr(line, ';'))
        *semicolon = '\0';
}

// onEntry, onBlockLine and onBlockEnd must be set, since calling an empty std::function throws;
// only onLine is tested first.
void ReadBlockedFile(DefinitionFile& file, const BlockedFileReader& reader)
{
    char line[kLineTextSize];
    bool inBlock = false;
    using Kind = BlockedFileReader::LineKind;
    const auto took = [&](Kind kind) {
        if (reader.onLine)
            reader.onLine(kind);
    };
    while (file.ReadLine(line)) {
        if (inBlock) {
            // Only the first character counts: an indented "}" is still a note line, and text
            // after a leading "}" is ignored.
            if (line[0] == '}') {
                inBlock = false;
                reader.onBlockEnd();
            } else {
                reader.onBlockLine(line, file.LineFaulty(Comments::None));
            }
            took(Kind::Block);
            continue;
        }
        // A line that starts with a NUL looks empty below; this flag still brings it to onEntry
        // instead of letting it pass as blank.
        const bool faulty = file.LineFaulty(Comments::AfterSemicolon);
        CutComment(line);
        if (line[0] == '{') {
            inBlock = true;
            took(Kind::Block);
        } else if (line[0] != '\0' || faulty) {
            reader.onEntry(line, faulty);
            took(Kind::Entry);
        } else {
            took(Kind::Other);
        }
    }
    // No onLine call goes with this end, as no line of the file stands for it.
    if (inBlock)
        reader.onBlockEnd();  // a block the file never closed ends with the file
}

std::string_view FirstTokenOrLine(const char* line)
{
    // The cast keeps bytes from 0x80 up from reaching isspace as negative values, which is
    // undefined. "  ab cd" gives "ab"; a line of blanks comes back whole. The result points into
    // line.
    const char* start = line;
    while (*start && std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    if (*start == '\0')
        return line;
    const char* end = start;
    while (*end && !std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return {start, static_cast<std::size_t>(end - start)};
}

void AppendNoteLine(const DefinitionFile& file, std::string& note, const char* line)
{
    for (std::string_view piece : {FirstTokenOrLine(line), std::string_view("\n")}) {
        // Room is counted in the file's encoding, not in UTF-8 bytes; the min keeps the unsigned
        // subtraction from wrapping when the note is already full.
        std::size_t room = kTextSize - 1 - std::min<std::size_t>(kTextSize - 1, file.EncodedLength(note));
        if (file.EncodedLength(piece) > room) {
            std::size_t fit = 0;
            // With room 3 and two characters of two CP932 bytes each, the first fits and the
            // second does not; the line feed then takes the last byte. The minimum step of 1 keeps
            // the loop moving where no character is recognised.
            for (std::size_t i = 0; i < piece.size();) {
                const std::size_t n = std::max<std::size_t>(1, utf8::CharacterAt(piece, i));
                const std::size_t length = file.EncodedLength(piece.substr(i, n));
                if (length > room)
                    break;
                room -= length;
                i += n;
                fit = i;
            }
            piece = piece.substr(0, fit);
        }
        note += piece;
    }
}

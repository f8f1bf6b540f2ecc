#include "DefinitionFile.h"

#include "io/EngineHost.h"
#include "io/RegularFile.h"

#include <unistd.h>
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
    cp932::LookAlikeScan lookAlikes;
    bool bom = false;
    bool first = true;
    std::size_t n = 0;
    while (scan.Viable() && (n = std::fread(chunk, 1, sizeof chunk, m_file)) > 0) {
        if (first)
            bom = std::string_view(chunk, n).starts_with(cp932::kUtf8Bom);
        first = false;
        scan.Feed({chunk, n});
        lookAlikes.Feed({chunk, n});
    }
    m_plainAscii = !bom && !scan.HasMultiByte();
    m_encoding = bom                                   ? cp932::FileEncoding::Utf8WithBom
                 : scan.Valid() && scan.HasMultiByte() ? cp932::FileEncoding::Utf8
                                                       : cp932::FileEncoding::Cp932;
    if (m_encoding != cp932::FileEncoding::Cp932)
        m_lookAlikes = lookAlikes.OnlyOther();
    std::rewind(m_file);
    if (bom)
        std::fseek(m_file, static_cast<long>(cp932::kUtf8Bom.size()), SEEK_SET);
}

namespace {

int g_failuresThrown = 0;

[[noreturn]] void EndReading(const char* message)
{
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
    m_cannotOpen = cannotOpenMessage;
    if (!Open(path))
        EndReading(cannotOpenMessage);
}

void DefinitionFile::Fail() const
{
    static constexpr Cp932Literal kLineStart{"（"};
    static constexpr Cp932Literal kLineEnd{"行目を読めません）"};
    const std::string message =
        m_cannotOpen + std::string(kLineStart) + std::to_string(m_lineNumber) + std::string(kLineEnd);
    EndReading(message.c_str());
}

bool DefinitionFile::LineHasNul(Comments comments) const
{
    const std::size_t end = comments == Comments::AfterSemicolon ? m_semicolonAt : std::string_view::npos;
    return m_nulAt != std::string_view::npos && m_nulAt < end;
}

bool DefinitionFile::LineFaulty(Comments comments) const
{
    const bool commentCut = comments == Comments::AfterSemicolon && m_semicolonAt != std::string_view::npos;
    return LineHasNul(comments) || (m_lineCut && !commentCut);
}

void DefinitionFile::NoteLine(const char* line, std::size_t length)
{
    const std::string_view text(line, length);
    m_nulAt = text.find('\0');
    m_semicolonAt = text.find(';');
}

void DefinitionFile::SkipRestOfLine()
{
    for (int c; (c = std::getc(m_file)) != EOF;) {
        if (c == '\0' && m_nulAt == std::string_view::npos)
            m_nulAt = kLineSize;
        if (c == '\n')
            return;
        if (c == '\r') {
            const int next = std::getc(m_file);
            if (next != '\n' && next != EOF)
                std::ungetc(next, m_file);
            return;
        }
    }
}

bool DefinitionFile::ReadLine(char (&line)[kLineSize])
{
    m_lineCut = false;
    ++m_lineNumber;
    if (m_encoding != cp932::FileEncoding::Cp932)
        return ReadUtf8Line(line);
    int length = 0;
    int c = EOF;
    while (length < kLineSize - 1 && (c = std::getc(m_file)) != EOF) {
        if (c == '\n')
            break;
        if (c == '\r') {
            int next = std::getc(m_file);
            if (next != '\n' && next != EOF)
                std::ungetc(next, m_file);
            break;
        }
        line[length++] = static_cast<char>(c);
    }
    line[length] = '\0';
    NoteLine(line, static_cast<std::size_t>(length));
    m_lineBackslash = line[0] == '\\';
    if (length == kLineSize - 1) {
        // A full line: a terminator right after it belongs to it; anything else is cut off.
        int next = std::getc(m_file);
        if (next == '\r') {
            int after = std::getc(m_file);
            if (after != '\n' && after != EOF)
                std::ungetc(after, m_file);
        } else if (next != '\n' && next != EOF) {
            std::ungetc(next, m_file);
            SkipRestOfLine();
            m_lineCut = true;
            ++m_cutLines;
        }
        return true;
    }
    return length > 0 || c == '\n' || c == '\r';
}

bool DefinitionFile::ReadUtf8Line(char (&line)[kLineSize])
{
    const int first = std::getc(m_file);
    if (first == EOF)
        return false;
    std::ungetc(first, m_file);
    m_lineEnded = false;
    m_lineAltered = false;
    m_lineBackslash = first == '\\';
    m_pending.clear();
    // One byte more than a line holds tells whether the line goes on after it.
    while (!m_lineEnded && m_pending.size() < kLineSize)
        ReadUtf8Chunk();
    std::size_t length = m_pending.size();
    if (length > kLineSize - 1)
        length = cp932::FitLength(m_pending, kLineSize - 1);
    m_pending.copy(line, length);
    line[length] = '\0';
    NoteLine(line, length);
    if (!m_lineEnded || length < m_pending.size()) {
        if (m_nulAt == std::string_view::npos && m_pending.find('\0', length) != std::string::npos)
            m_nulAt = kLineSize;
        if (!m_lineEnded)
            SkipRestOfLine();
        m_lineCut = true;
        ++m_cutLines;
    }
    m_pending.clear();
    return true;
}

void DefinitionFile::ReadUtf8Chunk()
{
    constexpr std::size_t kChunk = kLineSize;
    char raw[kChunk + 3];  // and the rest of a character begun at its end
    std::size_t n = 0;
    while (n < kChunk) {
        const int c = std::getc(m_file);
        if (c == '\r') {
            const int next = std::getc(m_file);
            if (next != '\n' && next != EOF)
                std::ungetc(next, m_file);
        }
        if (c == EOF || c == '\n' || c == '\r') {
            m_lineEnded = true;
            break;
        }
        raw[n++] = static_cast<char>(c);
    }
    while (!m_lineEnded && n < sizeof raw) {
        const int c = std::getc(m_file);
        if (c == EOF || (c & 0xC0) != 0x80) {
            if (c != EOF)
                std::ungetc(c, m_file);
            break;
        }
        raw[n++] = static_cast<char>(c);
    }
    // A backslash that begins the line is the schedule file's escape, not a look-alike of "¥".
    const std::size_t escape = m_pending.empty() && n > 0 && raw[0] == '\\' ? 1 : 0;
    m_pending.append(raw, escape);
    if (!cp932::AppendFromUtf8({raw + escape, n - escape}, m_pending, m_lookAlikes))
        m_lineAltered = true;
}

void CutComment(char* line)
{
    if (char* semicolon = std::strchr(line, ';'))
        *semicolon = '\0';
}

void ReadBlockedFile(DefinitionFile& file, const BlockedFileReader& reader)
{
    char line[kLineSize];
    bool inBlock = false;
    while (file.ReadLine(line)) {
        if (inBlock) {
            if (line[0] == '}') {
                inBlock = false;
                reader.onBlockEnd();
            } else {
                reader.onBlockLine(line, file.LineFaulty(Comments::None));
            }
            continue;
        }
        const bool faulty = file.LineFaulty(Comments::AfterSemicolon);
        CutComment(line);
        if (line[0] == '{')
            inBlock = true;
        else if (line[0] != '\0' || faulty)
            reader.onEntry(line, faulty);
    }
    if (inBlock)
        reader.onBlockEnd();  // a block the file never closed ends with the file
}

std::string_view FirstTokenOrLine(const char* line)
{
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

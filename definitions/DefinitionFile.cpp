#include "DefinitionFile.h"

#include "RegularFile.h"
#include "calendar/EngineHost.h"

#include <cctype>
#include <cstring>
#include <unistd.h>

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
    return m_file != nullptr;
}

void DefinitionFile::OpenOrFail(const char* path, const char* cannotOpenMessage)
{
    if (!Open(path))
        Host().Fatal(cannotOpenMessage);
}

bool DefinitionFile::ReadLine(char (&line)[kLineSize])
{
    const bool continuing = m_continuing;  // this piece continues a cut line
    m_continuing = false;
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
    if (length == kLineSize - 1) {
        // A full piece: a terminator right after it belongs to this line.
        int next = std::getc(m_file);
        if (next == '\r') {
            int after = std::getc(m_file);
            if (after != '\n' && after != EOF)
                std::ungetc(after, m_file);
        } else if (next != '\n' && next != EOF) {
            std::ungetc(next, m_file);
            if (!continuing)
                ++m_cutLines;
            m_continuing = true;
        }
        return true;
    }
    return length > 0 || c == '\n' || c == '\r';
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
                reader.onBlockLine(line);
            }
            continue;
        }
        CutComment(line);
        if (line[0] == '\0')
            continue;
        if (line[0] == '{')
            inBlock = true;
        else
            reader.onEntry(line);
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

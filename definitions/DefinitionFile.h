#pragma once
// Reading the definition files: lines, comments and note blocks.

#include "io/Cp932.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kLineSize = 512;  // a line holds at most 511 bytes

// The lines of a text file. A line ends at a line feed or a carriage return (a carriage return
// followed by a line feed counts once); a line longer than 511 bytes is cut into pieces of
// 511 bytes; the last line needs no terminator.
// A file that starts with a UTF-8 byte-order mark, or is valid UTF-8 with a multi-byte
// sequence, is UTF-8: its lines are given in CP932 (the mark skipped, a character CP932 cannot
// hold as "〓"), in pieces of at most 511 bytes cut between characters. Anything else is CP932.
class DefinitionFile {
public:
    // Bytes the encoding is decided on at a time; one pass over the file before its lines.
    static constexpr std::size_t kScanChunk = 4096;

    DefinitionFile() = default;
    ~DefinitionFile();
    DefinitionFile(const DefinitionFile&) = delete;
    DefinitionFile& operator=(const DefinitionFile&) = delete;

    // Opens the file for reading; false when it cannot be opened or is not a regular file (a
    // folder, a named pipe, a device). Opening never blocks.
    bool Open(const char* path);
    // Opens the file; when it cannot be opened, shows the CP932 message and ends the program.
    void OpenOrFail(const char* path, const char* cannotOpenMessage);
    // The next line, NUL-terminated, without its terminator; false at the end of the file.
    bool ReadLine(char (&line)[kLineSize]);
    // How many lines so far were longer than a line holds and so were cut into pieces.
    int CutLines() const { return m_cutLines; }
    // The encoding of the file opened.
    cp932::FileEncoding Encoding() const { return m_encoding; }
    // The file holds only ASCII bytes, without a byte-order mark: it reads the same either way.
    bool PlainAscii() const { return m_plainAscii; }
    // The line the last piece belongs to does not read back as it stood in a UTF-8 file: a
    // character CP932 cannot hold, or holds only as a look-alike, is in it.
    bool LineAltered() const { return m_lineAltered; }

private:
    void DecideEncoding();
    bool ReadUtf8Line(char (&line)[kLineSize]);
    // Reads on in the current line up to a chunk of bytes, ending between characters, and
    // adds them in CP932 to m_pending.
    void ReadUtf8Chunk();

    std::FILE* m_file = nullptr;
    int m_cutLines = 0;
    bool m_continuing = false;
    cp932::FileEncoding m_encoding = cp932::FileEncoding::Cp932;
    bool m_plainAscii = true;
    // A UTF-8 file: the current line in CP932 as far as read and not yet given.
    std::string m_pending;
    bool m_inLine = false;
    bool m_lineEnded = false;
    bool m_lineAltered = false;
};

// Cuts a line at its first ";" (the rest is a comment).
void CutComment(char* line);

// How a file of entries and note blocks is read.
struct BlockedFileReader {
    // An entry line (comment cut, not empty, not a block opener).
    std::function<void(const char* line)> onEntry;
    // A line inside a note block, as it stands.
    std::function<void(const char* line)> onBlockLine;
    // After the last line of a block (its "}" line, or the end of the file).
    std::function<void()> onBlockEnd;
};

// Reads the lines of a file of entries with note blocks: outside a block, each line is cut at
// its first ";" and skipped when empty; a line beginning with "{" opens a block, closed by the
// first line beginning with "}".
void ReadBlockedFile(DefinitionFile& file, const BlockedFileReader& reader);

// The first token of a block line (leading white space skipped), or the line itself when it
// holds none.
std::string_view FirstTokenOrLine(const char* line);

#pragma once
// Reading the definition files: lines, comments and note blocks.

#include "io/Cp932.h"
#include "io/Utf8.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kLineSize = 512;  // a line holds at most 511 bytes of its file's encoding
// A line's text: 511 bytes of CP932 take at most three times as many in UTF-8, and a NUL.
inline constexpr int kLineTextSize = 3 * (kLineSize - 1) + 1;

// The lines of a text file, given in UTF-8. A line ends at a line feed or a carriage return (a
// carriage return followed by a line feed counts once); a line longer than 511 bytes is cut: its
// first 511 bytes are given and the rest is skipped, never read as a line of its own; the last
// line needs no terminator.
// A file that starts with a UTF-8 byte-order mark, or is valid UTF-8 with a multi-byte
// sequence, is UTF-8: its lines are given as they stand (the mark skipped, a byte that is no
// part of a character as U+FFFD), cut at most 511 bytes between characters. Anything else is
// CP932, converted (a byte that is not CP932 as U+FFFD).
// What a reader's fatal end would have said, thrown instead while a FailuresThrown lives: for a
// file the program can do without.
struct DefinitionFailure {
    std::string message;
};

// While one lives, OpenOrFail and Fail throw DefinitionFailure instead of ending the program.
class FailuresThrown {
public:
    FailuresThrown();
    ~FailuresThrown();
    FailuresThrown(const FailuresThrown&) = delete;
    FailuresThrown& operator=(const FailuresThrown&) = delete;
};

// Whether a ";" in a line starts a comment (outside a note block).
enum class Comments { None, AfterSemicolon };

class DefinitionFile {
public:
    // Bytes the encoding is decided on at a time; one pass over the file before its lines.
    static constexpr std::size_t kScanChunk = 4096;
    // How far past its cut a UTF-8 line is read to find where the grapheme cluster there ends.
    static constexpr std::size_t kClusterLook = 128;

    DefinitionFile() = default;
    ~DefinitionFile();
    DefinitionFile(const DefinitionFile&) = delete;
    DefinitionFile& operator=(const DefinitionFile&) = delete;

    // Opens the file for reading; false when it cannot be opened or is not a regular file (a
    // folder, a named pipe, a device). Opening never blocks.
    bool Open(const char* path);
    // Opens the file; when it cannot be opened, shows the message and ends the program.
    void OpenOrFail(const char* path, const char* cannotOpenMessage);
    // Shows the message given to OpenOrFail with the number of the last line, and ends the
    // program: a line the reader cannot take.
    [[noreturn]] void Fail() const;
    // The next line in UTF-8, NUL-terminated, without its terminator; false at the end of the
    // file.
    bool ReadLine(char (&line)[kLineTextSize]);
    // The bytes of the file that gave line[begin, end) of the last line (both between
    // characters); the whole line's by default.
    std::string_view RawOf(std::size_t begin = 0, std::size_t end = std::string_view::npos) const;
    // The bytes that ended the last line in the file: "\n", "\r\n", "\r", or none at the end.
    std::string_view LineEnd() const { return m_lineEnd; }
    // Bytes of the file as UTF-8, as its lines are given.
    std::string Decoded(std::string_view bytes) const;
    // How many bytes UTF-8 text takes in the file's encoding.
    std::size_t EncodedLength(std::string_view utf8) const;
    // How many lines so far were longer than a line holds and so were cut.
    int CutLines() const { return m_cutLines; }
    // The last line was longer than a line holds; only its first 511 bytes were given.
    bool LineCut() const { return m_lineCut; }
    // The last line held a NUL byte before its comment (or anywhere, without comments).
    bool LineHasNul(Comments comments) const;
    // The last line cannot be taken as it stands: a NUL byte ends its text early, or it was cut
    // where no comment covers the cut.
    bool LineFaulty(Comments comments) const;
    // The encoding of the file opened.
    cp932::FileEncoding Encoding() const { return m_encoding; }
    // The file holds only ASCII bytes, without a byte-order mark: it reads the same either way.
    bool PlainAscii() const { return m_plainAscii; }
    // The last line held bytes that are no characters of its encoding: they were given as U+FFFD.
    bool LineAltered() const { return m_lineAltered; }

private:
    void DecideEncoding();
    // Reads the line's bytes, at most one more than a line holds (and a look past it), into m_raw.
    void ReadRaw();
    // Converts m_raw into line, noting where each character of the text came from.
    void Convert(char (&line)[kLineTextSize]);
    // Skips the rest of the current line, its terminator too.
    void SkipRestOfLine();
    // Notes where the line given holds its first NUL and its first ";".
    void NoteLine(const char* line, std::size_t length);

    std::FILE* m_file = nullptr;
    const char* m_cannotOpen = "";
    int m_cutLines = 0;
    int m_lineNumber = 0;
    bool m_lineCut = false;
    std::size_t m_nulAt = std::string_view::npos;        // in the line; kLineTextSize when only in its cut rest
    std::size_t m_semicolonAt = std::string_view::npos;  // in the line as given
    cp932::FileEncoding m_encoding = cp932::FileEncoding::Cp932;
    bool m_plainAscii = true;
    std::string m_raw;                 // the bytes of the last line, as far as given
    bool m_lineEnded = false;          // m_raw holds all of the line
    std::string_view m_lineEnd;        // what ended it
    std::vector<std::size_t> m_rawAt;  // by byte of the text given: where its character began in m_raw
    std::size_t m_textLength = 0;
    bool m_lineAltered = false;
};

// Cuts a line at its first ";" (the rest is a comment).
void CutComment(char* line);

// How a file of entries and note blocks is read.
struct BlockedFileReader {
    // An entry line (comment cut, not a block opener; empty only when faulty). faulty: the
    // file's LineFaulty; a reader that cannot take such a line calls the file's Fail.
    std::function<void(const char* line, bool faulty)> onEntry;
    // A line inside a note block, as it stands.
    std::function<void(const char* line, bool faulty)> onBlockLine;
    // After the last line of a block (its "}" line, or the end of the file).
    std::function<void()> onBlockEnd;
    // Every line as the file holds it, after the call above that took it: what it was, and
    // whether a note block was open for it (its "{" and "}" lines count as inside). Optional.
    enum class LineKind { Entry, Block, Other };
    std::function<void(LineKind kind)> onLine;
};

// Reads the lines of a file of entries with note blocks: outside a block, each line is cut at
// its first ";" and skipped when empty (and not faulty); a line beginning with "{" opens a
// block, closed by the first line beginning with "}".
void ReadBlockedFile(DefinitionFile& file, const BlockedFileReader& reader);

// The first token of a block line (leading white space skipped), or the line itself when it
// holds none.
std::string_view FirstTokenOrLine(const char* line);

// A block line added to an entry's note: FirstTokenOrLine, then a line feed, as far as the note
// holds them in the file's encoding, cut between characters.
void AppendNoteLine(const DefinitionFile& file, std::string& note, const char* line);

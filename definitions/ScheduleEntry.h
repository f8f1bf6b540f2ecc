#pragma once
// The schedule file's format, entry by entry: how an entry line and its block read and are
// written, and the file's header. Pure: no file, no store.

#include "CalendarStore.h"
#include "io/Cp932.h"
#include "io/Utf8.h"

#include <string>
#include <string_view>

// One appointment; a plain record, copied field by field. Its texts are UTF-8.
struct CSchedule {
    std::string title;  // one word
    std::string body;   // lines separated by line feeds
    int year = 0;
    int month = 0;
    int day = 0;            // 0 marks an entry cancelled by an edit
    int noticeWeeks = 0;    // 1..4
    bool archived = false;  // past, and already appended to the archive file
    std::string uid;        // its key in the store, given when it is read or made
    // The bytes the file held for the title and the body: written back as they were while the
    // text is what they read as, so that bytes no conversion gives back are kept.
    std::string fileTitle;
    std::string fileBody;
    // The entry's lines as the file held them (its line, its blocks and what stood among them),
    // written again as they are while nothing of the entry changed; empty for a new entry and
    // for one read with a loss.
    std::string fileLines;
    struct Fields {
        int year = 0, month = 0, day = 0, noticeWeeks = 0;
        friend bool operator==(const Fields&, const Fields&) = default;
    } asRead;  // its date and notice when it was read

    // Whether the entry is as it was read from its file's lines.
    bool AsRead(const struct FileText& text) const;
};

// How UTF-8 text is written to a file of an encoding, and how it is counted there.
struct FileText {
    cp932::FileEncoding encoding = cp932::FileEncoding::Cp932;
    // The entries' bytes as read are in this encoding (not so in an archive of its own).
    bool bytesAsRead = true;

    bool IsCp932() const { return encoding == cp932::FileEncoding::Cp932; }
    // The text in the file's encoding; in a CP932 file a character CP932 cannot hold as "?".
    std::string Of(std::string_view text) const;
    // Bytes of the file as the text they read as.
    std::string Decoded(std::string_view bytes) const
    {
        return IsCp932() ? cp932::ToUtf8(bytes) : utf8::Repaired(bytes);
    }
    // The bytes the text takes in the file.
    std::size_t Length(std::string_view text) const { return IsCp932() ? cp932::EncodedLength(text) : text.size(); }
    // The longest prefix of the file's bytes, at most max of them, that ends between characters.
    std::size_t Fit(std::string_view bytes, std::size_t max) const
    {
        return IsCp932() ? cp932::FitLength(bytes, max) : utf8::FitLength(bytes, max);
    }
};

inline bool CSchedule::AsRead(const FileText& text) const
{
    return !fileLines.empty() && text.bytesAsRead && Fields{year, month, day, noticeWeeks} == asRead &&
           text.Decoded(fileTitle) == title && text.Decoded(fileBody) == body;
}

// Reads an entry line; false when it gives no date within the calendar's years. A line the
// format reads keeps what it reads; only then is it read the forgiving way, and then from its
// end (a title with blanks inside).
bool ParseEntryLine(const char* line, CSchedule& entry);
// The format's reading and the forgiving one, without the reading from the end.
bool ParseEntryLineByFormat(const char* line, CSchedule& entry);
// The reading from the end: the notice is the last word when a date comes before it, the date
// the word before, and the title everything from the first word to the blanks before the date.
// False without a date there or a word before it.
bool ParseEntryLineFromEnd(std::string_view line, CSchedule& entry);
// The file's first lines.
std::string ScheduleHeader();
// The entry line and the block of `entry`, in the file's encoding: the bytes read for a text
// that is still what they read as.
void AppendEntry(std::string& out, const CSchedule& entry, const FileText& text);
// Text in a file's encoding; the byte-order mark only where a file starts.
std::string Encoded(std::string_view text, cp932::FileEncoding encoding, bool fileStart);

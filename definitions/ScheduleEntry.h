#pragma once
// The schedule file's format, entry by entry: how an entry line and its block read and are
// written, and the file's header. Pure: no file, no store.

#include "CalendarStore.h"
#include "io/Cp932.h"

#include <string>
#include <string_view>

// One appointment; a plain record, copied field by field.
struct CSchedule {
    char title[kTextSize] = {};  // one word
    char body[kTextSize] = {};   // lines separated by line feeds
    int year = 0;
    int month = 0;
    int day = 0;            // 0 marks an entry cancelled by an edit
    int noticeWeeks = 0;    // 1..4
    bool archived = false;  // past, and already appended to the archive file
    std::string uid;        // its key in the store, given when it is read or made
};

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
// The entry line and the block of `entry`, in the file's text.
void AppendEntry(std::string& out, const CSchedule& entry, const FileText& text);
// Text of the file in its encoding; the byte-order mark only where a file starts.
std::string Encoded(std::string_view text, cp932::FileEncoding encoding, bool fileStart);

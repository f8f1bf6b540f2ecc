#pragma once
// The command line of tavrine-cal.

#include "calendar/CivilDate.h"
#include "cli/IcsExport.h"
#include "cli/Publish.h"
#include "print/PdfOutput.h"
#include "viewmodel/PrintPages.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

enum class Command {
    Today,
    Year,
    ThreeMonths,
    Month,
    Day,
    Dump,
    Ics,
    Find,
    Publish,
    Agenda,
    Pdf,
    Import,
    Help,
    Version
};
enum class ColorWhen { Auto, Always, Never };

struct Options {
    Command command = Command::Today;
    std::optional<DateTriple> from;       // a year (January 1), month (day 1), day, or a range's first day
    std::optional<DateTriple> to;         // the last day of a dump, ics, find or publish
    std::vector<std::string> conditions;  // find: the words, as typed (UTF-8)
    bool json = false;                    // dump (always), find and agenda: JSON Lines
    int days = 1;                         // agenda: how many days from today
    unsigned include = kDefaultIcsItems;  // IcsItem bits: what ics writes (publish: kDefaultPublishItems)
    std::string publishFolder;            // publish: the calendar folder
    bool split = false;                   // publish: one folder per item
    std::string icsFile;                  // publish: the subscription file, empty for none
    ColorWhen color = ColorWhen::Auto;    // ANSI colours of month and day
    std::string folder;                   // --dir with a trailing "/", empty for the program's folder
    std::vector<std::string> calendars;   // --calendar: the user's calendar folders, in order
    std::string importFile;               // import: the iCalendar file
    std::string into;                     // import --into: the calendar folder; empty for the settings'
    // pdf: the year page (YYYY) or the month page (YYYY-MM) of `from`, and how.
    bool wholeYear = false;
    PrintOptions page;
    Paper paper = Paper::A4;
    std::string output;  // -o: the file, "-" for the standard output; empty for the default name
};

// A one-line message naming what was wrong.
struct UsageError {
    std::string message;
};

// Dates are checked here: well formed, real, within the calendar's years.
std::variant<Options, UsageError> ParseOptions(int argc, char* argv[]);

// "YYYY-MM-DD" (or "YYYY-MM" with wholeMonth, giving day 1), well formed, real and supported.
std::variant<DateTriple, UsageError> ParseDate(const std::string& text, bool wholeMonth);

// The text of --help.
std::string UsageText();

/*
 * Turns the command line into an Options value or the one-line UsageError that stops it.
 * ParseOptions first lets getopt_long consume the options, checking each argument on the spot,
 * then reads the remaining words as a command with its dates. Which options go with which command
 * is settled only in that second pass, because an option may be read before the command is known.
 * Failures travel as the second alternative of a variant, so the first one found is the one
 * reported. The small tables map words to enum values and are searched by exact, case-sensitive
 * match.
 */
#include "cli/Options.h"

#include "cli/Messages.h"
#include "io/Digits.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Both ends are inclusive; ParseDate compares against them and prints them in its out-of-range
// message.
constexpr DateTriple kFirstDate{kFirstCalendarYear, 1, 1};
constexpr DateTriple kLastDate{kLastCalendarYear, 12, 31};

// The limit applies after words that are not dates (a folder, conditions, a number of days) have
// been taken out of the count.
struct CommandName {
    std::string_view name;
    Command command;
    int dates;  // how many date arguments it takes at most
};
// Today, Year, ThreeMonths, Help and Version have no entry: they are chosen by the absence of
// words, by a word of digits or by an option.
constexpr std::array kCommands{
    CommandName{"month", Command::Month, 1},     CommandName{"day", Command::Day, 1},
    CommandName{"dump", Command::Dump, 2},       CommandName{"ics", Command::Ics, 2},
    CommandName{"find", Command::Find, 2},        // then the conditions
    CommandName{"publish", Command::Publish, 2},  // after the folder
    CommandName{"agenda", Command::Agenda, 0},    // then the number of days
    CommandName{"import", Command::Import, 0},    // then the file
    CommandName{"pdf", Command::Pdf, 1},
};

struct PaperName {
    std::string_view name;
    Paper paper;
};
constexpr std::array kPapers{
    PaperName{"A4", Paper::A4},
    PaperName{"A3", Paper::A3},
    PaperName{"Letter", Paper::Letter},
};

// The agenda's range check, its error message and the help text share this limit.
constexpr int kMaxAgendaDays = 366;

struct ColorName {
    std::string_view name;
    ColorWhen when;
};
constexpr std::array kColors{
    ColorName{"auto", ColorWhen::Auto},
    ColorName{"always", ColorWhen::Always},
    ColorName{"never", ColorWhen::Never},
};

// Arguments fill {1}, {2}, … of the message in order; the text is in the process's message
// language.
UsageError Error(MessageKey key, std::initializer_list<std::string_view> arguments = {})
{
    return {"tavrine-cal: " + Message(key, arguments)};
}

// Digits only, exactly `width` of them.
std::optional<int> Number(std::string_view text, std::size_t width)
{
    const digits::IntRead read = digits::ReadInt(text, digits::Sign::No);
    // Both tests are needed: the size fixes the field's width, and the read length shows that no
    // character of it was left over.
    if (text.size() != width || read.length != width)
        return std::nullopt;
    return read.value;
}

std::string Iso(const DateTriple& d)
{
    // A four-digit year gives 10 characters and the terminator, which fits.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// The long options' codes start far above any character value, so they cannot collide with 'h',
// 'V', '3', 'o', ':' or '?', which the same switch receives.
enum OptionCode {
    kColor = 1000,
    kDir,
    kJson,
    kInclude,
    kSplit,
    kIcsFile,
    kPaper,
    kMonday,
    kKoyomi,
    kWithAppointments,
    kCalendar,
    kInto
};

// The IcsItem bits of a comma-separated list of item names; each name once.
std::variant<unsigned, UsageError> ParseIncludeList(std::string_view list)
{
    if (list.empty())
        return Error(MessageKey::IncludeNeedsList);
    unsigned items = 0;
    // Takes one word per turn. The loop ends only at a word with no comma after it, so a trailing
    // comma leads to one more turn with an empty word, which is refused like a doubled or leading
    // comma.
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the count is npos, which makes substr take the rest of the list.
        const std::string_view word = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (word.empty())
            return Error(MessageKey::IncludeEmptyItem, {list});
        const auto it = std::find_if(kIcsItemNames.begin(), kIcsItemNames.end(),
                                     [&](const IcsItemName& n) { return n.name == word; });
        if (it == kIcsItemNames.end())
            return Error(MessageKey::IncludeUnknown, {word});
        // A bit already set means the name came earlier in the list.
        if (items & it->item)
            return Error(MessageKey::IncludeTwice, {word});
        items |= it->item;
        if (comma == std::string_view::npos)
            return items;
        start = comma + 1;
    }
}

// January 1 of "YYYY"; a malformed text is told by `malformed`.
std::variant<DateTriple, UsageError> ParseYear(const std::string& text, MessageKey malformed)
{
    const auto year = Number(text, 4);
    if (!year)
        return Error(malformed, {text});
    // Four digits alone are not enough: 0000 is well formed but has to lie within the supported
    // years as well.
    if (*year < kFirstCalendarYear || *year > kLastCalendarYear)
        return Error(MessageKey::Outside,
                     {text, std::to_string(kFirstCalendarYear), std::to_string(kLastCalendarYear)});
    return DateTriple{*year, 1, 1};
}

// "YYYY" (the whole year) or "YYYY-MM" for pdf.
std::variant<DateTriple, UsageError> ParsePeriod(const std::string& text, bool& wholeYear)
{
    // Length alone decides: seven characters are read as a month, any other length as a year. So
    // 2026-05 goes to ParseDate, while 2026 and a malformed text such as 20261 go to ParseYear.
    wholeYear = text.size() != 7;
    return wholeYear ? ParseYear(text, MessageKey::MalformedPeriod) : ParseDate(text, true);
}

}  // namespace

// Checks in three stages, each with its own message: the shape of the text, whether the day
// exists, and whether it is in the supported range.
std::variant<DateTriple, UsageError> ParseDate(const std::string& text, bool wholeMonth)
{
    const std::string_view s = text;
    const char* expected = wholeMonth ? "YYYY-MM" : "YYYY-MM-DD";
    // A month may be written with one digit: 2026-5.
    const std::size_t monthDigits = wholeMonth && s.size() == 6 ? 1 : 2;
    // The size is tested first, so s[4] and s[7] are read only when they exist. For a month the
    // size is 5 plus its digits: 2026-5 has 6 characters and 2026-05 has 7; a full date has 10.
    const bool shaped = s.size() == (wholeMonth ? 5u + monthDigits : 10u) && s[4] == '-' && (wholeMonth || s[7] == '-');
    const auto y = shaped ? Number(s.substr(0, 4), 4) : std::nullopt;
    const auto m = shaped ? Number(s.substr(5, monthDigits), monthDigits) : std::nullopt;
    // A month has no day field and stands for its day 1.
    const auto d = shaped && !wholeMonth ? Number(s.substr(8, 2), 2) : std::optional<int>(1);
    if (!y || !m || !d)
        return Error(MessageKey::MalformedDate, {text, expected});
    const DateTriple date{*y, *m, *d};
    // Comes before the range check, so 2026-02-30 is told as a day that does not exist and only
    // real dates are turned into day numbers.
    if (!IsValidDate(date))
        return Error(MessageKey::NoSuchDate, {text});
    // A month is compared by its day 1, so its upper bound is the first day of the last supported
    // month.
    const DateTriple last = wholeMonth ? DateTriple{kLastDate.year, kLastDate.month, 1} : kLastDate;
    if (DayNumber(date) < DayNumber(kFirstDate) || DayNumber(date) > DayNumber(last))
        return Error(MessageKey::Outside, {text, Iso(kFirstDate), Iso(kLastDate)});
    return date;
}

std::string UsageText()
{
    // The order matters: these become {1}, {2} and {3} of the usage text.
    return Message(MessageKey::Usage, {std::to_string(kMaxAgendaDays), std::to_string(kFirstCalendarYear),
                                       std::to_string(kLastCalendarYear)});
}

// Returns at the first error. Fields not set by the command line keep the defaults of Options, so
// Command::Today remains when there is neither a word nor an option that selects something else.
std::variant<Options, UsageError> ParseOptions(int argc, char* argv[])
{
    // With a null flag pointer getopt_long returns the last field as the code; the all-zero entry
    // ends the table.
    static const option kLongOptions[] = {
        {"color", required_argument, nullptr, kColor},
        {"dir", required_argument, nullptr, kDir},
        {"calendar", required_argument, nullptr, kCalendar},
        {"into", required_argument, nullptr, kInto},
        {"json", no_argument, nullptr, kJson},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"include", required_argument, nullptr, kInclude},
        {"split", no_argument, nullptr, kSplit},
        {"ics", required_argument, nullptr, kIcsFile},
        {"paper", required_argument, nullptr, kPaper},
        {"monday", no_argument, nullptr, kMonday},
        {"koyomi", no_argument, nullptr, kKoyomi},
        {"with-appointments", no_argument, nullptr, kWithAppointments},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    bool json = false, help = false, version = false, include = false, threeMonths = false;
    std::string pdfOption;  // the last option that goes with pdf only
    opterr = 0;             // our own one-line messages
    // Starts the scan at the first argument, whatever getopt's global state was before.
    optind = 1;
    for (;;) {
        // The leading ':' makes getopt return ':' for a missing argument, which keeps that case
        // apart from an unknown option's '?'.
        const int code = getopt_long(argc, argv, ":hV3o:", kLongOptions, nullptr);
        if (code == -1)
            break;
        // The word getopt stopped at: a short option by its letter, a long one as written.
        const std::string word =
            code == '?' && optopt != 0 ? std::string{'-', static_cast<char>(optopt)} : argv[optind - 1];
        switch (code) {
        case 'h':
            help = true;
            break;
        case 'V':
            version = true;
            break;
        case '3':
            threeMonths = true;
            break;
        case kJson:
            json = true;
            break;
        case kInclude: {
            auto items = ParseIncludeList(optarg);
            if (auto* error = std::get_if<UsageError>(&items))
                return *error;
            options.include = std::get<unsigned>(items);
            // Remembered separately because options.include is already filled with a default and
            // cannot show whether the option was given.
            include = true;
            break;
        }
        case kSplit:
            options.split = true;
            break;
        case kIcsFile:
            // An empty name has to be refused, since an empty icsFile stands for no subscription
            // file.
            if (*optarg == '\0')
                return Error(MessageKey::IcsNeedsFile);
            options.icsFile = optarg;
            break;
        case kDir:
            if (*optarg == '\0')
                return Error(MessageKey::DirNeedsFolder);
            options.folder = optarg;
            // The folder is not empty here, so back() is valid. "data" becomes "data/", and
            // "data/" stays as it is.
            if (options.folder.back() != '/')
                options.folder += '/';
            break;
        case kInto:
            // An empty `into` already means the settings' folder, so an empty argument cannot be
            // accepted as a value.
            if (*optarg == '\0')
                return Error(MessageKey::IntoNeedsFolder);
            options.into = optarg;
            break;
        case kCalendar:
            if (*optarg == '\0')
                return Error(MessageKey::CalendarNeedsFolder);
            // The option may be repeated; each use adds a folder and the order is kept.
            options.calendars.emplace_back(optarg);
            break;
        case kColor: {
            const auto it =
                std::find_if(kColors.begin(), kColors.end(), [](const ColorName& c) { return c.name == optarg; });
            if (it == kColors.end())
                return Error(MessageKey::ColorTakes, {optarg});
            options.color = it->when;
            break;
        }
        case 'o':
            if (*optarg == '\0')
                return Error(MessageKey::OutputNeedsFile);
            options.output = optarg;
            // A later pdf option overwrites this name, so with "-o x.pdf --monday" on another
            // command the message names --monday.
            pdfOption = "-o";
            break;
        case kPaper: {
            const auto it =
                std::find_if(kPapers.begin(), kPapers.end(), [](const PaperName& n) { return n.name == optarg; });
            if (it == kPapers.end())
                return Error(MessageKey::PaperTakes, {optarg});
            options.paper = it->paper;
            pdfOption = "--paper";
            break;
        }
        case kMonday:
            options.page.mondayFirst = true;
            pdfOption = "--monday";
            break;
        case kKoyomi:
            options.page.koyomi = true;
            pdfOption = "--koyomi";
            break;
        case kWithAppointments:
            options.page.appointments = true;
            pdfOption = "--with-appointments";
            break;
        case ':':
            return Error(MessageKey::NeedsArgument, {word});
        default:
            return Error(MessageKey::UnknownOption, {word});
        }
    }
    // Help and version win over whatever words follow, and help wins over version. An error among
    // the options has already returned by now.
    if (help || version) {
        options.command = help ? Command::Help : Command::Version;
        return options;
    }

    // When the loop ends, optind is the index of the first word that is not an option.
    const std::vector<std::string> words(argv + optind, argv + argc);
    const bool publishOptions = options.split || !options.icsFile.empty();
    // A year or -3, like no command at all, takes none of the commands' options.
    const bool year =
        !words.empty() && !words[0].empty() && words[0].find_first_not_of("0123456789") == std::string::npos;
    // With -3 no word may follow, not even a year.
    if (threeMonths && !words.empty())
        return Error(MessageKey::ThreeMonthsAlone, {words[0]});
    if (year && words.size() > 1)
        return Error(MessageKey::TooManyForYear, {words[1]});
    // The options tied to a command are refused here, because the checks further down are reached
    // only with a command word.
    if (words.empty() || year) {
        if (json)
            return Error(MessageKey::JsonGoesWith);
        if (include)
            return Error(MessageKey::IncludeGoesWith);
        if (publishOptions)
            return Error(MessageKey::GoesWithPublish, {options.split ? "--split" : "--ics"});
        if (!pdfOption.empty())
            return Error(MessageKey::GoesWithPdf, {pdfOption});
        if (threeMonths)
            options.command = Command::ThreeMonths;
        if (year) {
            auto first = ParseYear(words[0], MessageKey::MalformedYear);
            if (auto* error = std::get_if<UsageError>(&first))
                return *error;
            options.command = Command::Year;
            options.from = std::get<DateTriple>(first);
        }
        return options;
    }
    // A word made only of digits has been handled as a year, so it is not looked up here.
    const auto it =
        std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandName& c) { return c.name == words[0]; });
    if (it == kCommands.end())
        return Error(MessageKey::UnknownCommand, {words[0]});
    options.command = it->command;
    std::size_t first = 1;  // the first date among the words
    std::size_t dates = words.size() - 1;
    // A file name and no dates: import is complete here and skips the date handling below.
    if (options.command == Command::Import) {
        if (words.size() > 2)
            return Error(MessageKey::TooManyArguments, {words[0], words[2]});
        if (words.size() < 2 || words[1].empty())
            return Error(MessageKey::ImportNeedsFile);
        options.importFile = words[1];
        return options;
    }
    // Import has returned, so an --into that is still set was given with another command.
    if (!options.into.empty())
        return Error(MessageKey::IntoGoesWithImport);
    if (options.command == Command::Publish) {
        if (words.size() < 2)
            return Error(MessageKey::PublishNeedsFolder);
        if (words[1].empty())
            return Error(MessageKey::PublishEmptyFolder);
        options.publishFolder = words[1];
        // The folder stands before the dates: in "publish out 2026-01-01 2026-12-31" the dates
        // start at word 2 and there are 4 - 2 = 2 of them. None at all is accepted and leaves from
        // and to unset; a single one is not.
        first = 2;
        dates = words.size() - 2;
        if (dates == 1)
            return Error(MessageKey::PublishBothOrNeither);
    } else if (publishOptions) {
        return Error(MessageKey::GoesWithPublish, {options.split ? "--split" : "--ics"});
    }
    if (options.command == Command::Agenda && dates > 0) {
        if (dates > 1)
            return Error(MessageKey::TooManyArguments, {words[0], words[2]});
        const digits::IntRead read = digits::ReadInt(words[1], digits::Sign::No);
        // The whole word must be a number, so "7d" is refused, as is 0 or 367.
        if (read.length == 0 || read.length != words[1].size() || read.value < 1 || read.value > kMaxAgendaDays)
            return Error(MessageKey::AgendaDays, {std::to_string(kMaxAgendaDays), words[1]});
        options.days = read.value;
        // The word has been used as the number of days, so it must not count as a date against the
        // table's limit of 0.
        dates = 0;
    }
    if (options.command == Command::Find) {
        // Two dates and at least one condition. The words from the fourth on are conditions, kept
        // as typed, and the count falls back to the two dates.
        if (dates < 3)
            return Error(MessageKey::FindNeeds);
        options.conditions.assign(words.begin() + 3, words.end());
        dates = 2;
    }
    // Names the first word too many: "month 2026-5 2026-6" has 2 dates where 1 is allowed, so it
    // reports words[1 + 1], the second month.
    if (dates > static_cast<std::size_t>(it->dates))
        return Error(MessageKey::TooManyArguments, {words[0], words[first + it->dates]});
    if (options.command == Command::Dump) {
        if (dates < 2)
            return Error(MessageKey::DumpNeeds);
        json = true;  // its only output; the flag stays accepted
    } else if (json && options.command != Command::Find && options.command != Command::Agenda) {
        return Error(MessageKey::JsonGoesWith);
    }
    options.json = json;
    if (options.command == Command::Ics) {
        if (dates < 2)
            return Error(MessageKey::IcsNeeds);
    } else if (options.command == Command::Publish) {
        // Options starts with the items meant for ics, so publish has to put in its own default
        // when no list was given.
        if (!include)
            options.include = kDefaultPublishItems;
        if (options.include & kIcsCalendars)
            return Error(MessageKey::PublishNoCalendars);
    } else if (include) {
        return Error(MessageKey::IncludeGoesWith);
    }
    // Pdf reads its period itself, since only it accepts a bare year, and returns before the check
    // that refuses pdf options to the other commands.
    if (options.command == Command::Pdf) {
        if (dates < 1)
            return Error(MessageKey::PdfNeeds);
        auto period = ParsePeriod(words[first], options.wholeYear);
        if (auto* error = std::get_if<UsageError>(&period))
            return *error;
        options.from = std::get<DateTriple>(period);
        return options;
    }
    if (!pdfOption.empty())
        return Error(MessageKey::GoesWithPdf, {pdfOption});

    // The first date goes to from and the second to to. The limit checked above keeps the count at
    // 2 or less, so the index stays inside the array; a slot without a date stays unset.
    std::optional<DateTriple>* slots[] = {&options.from, &options.to};
    for (std::size_t i = 0; i < dates; ++i) {
        auto date = ParseDate(words[first + i], options.command == Command::Month);
        if (auto* error = std::get_if<UsageError>(&date))
            return *error;
        *slots[i] = std::get<DateTriple>(date);
    }
    // Equal dates pass and give a range of one day.
    if (dates == 2 && DayNumber(*options.from) > DayNumber(*options.to))
        return Error(MessageKey::FromAfterTo, {words[first], words[first + 1]});
    return options;
}

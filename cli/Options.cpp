#include "cli/Options.h"

#include "io/Digits.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// The years are filled in by UsageText.
constexpr const char* kUsageFormat =
    "Usage: tavrine-cal [OPTION]... [COMMAND]\n"
    "  or:  tavrine-cal [OPTION]... YYYY\n"
    "  or:  tavrine-cal [OPTION]... -3\n"
    "The Tavrine calendar in a terminal and as data; it writes no file but those publish keeps\n"
    "and the PDF asked for.\n"
    "\n"
    "Commands:\n"
    "  (none)                 today's month grid and today's information panel\n"
    "  YYYY                   the twelve months of the year, three across, as cal YYYY prints them\n"
    "  month [YYYY-MM]        (also YYYY-M) the six-week grid of the month, then its holidays and almanac days\n"
    "  day [YYYY-MM-DD]       the information panel of the date, as the window shows it\n"
    "  dump FROM TO [--json]  one JSON object per day from FROM to TO (YYYY-MM-DD), JSON Lines\n"
    "  ics FROM TO            the days FROM to TO as an iCalendar file (RFC 5545) to import elsewhere\n"
    "  find FROM TO CONDITION...\n"
    "                         the days FROM to TO on which every condition holds, one a line: a\n"
    "                         six-day label (大安), a selected day (一粒万倍日), 祝日 (any holiday),\n"
    "                         振替休日 or 振り替え休日, 国民の休日 or 国民の休日（三連休）, a holiday's\n"
    "                         name, a weekday (土 or 土曜日), an appointment's title\n"
    "  publish FOLDER [FROM TO]\n"
    "                         keeps FOLDER a calendar folder (vdir, for vdirsyncer) of the days\n"
    "                         FROM to TO (default: from the start of last year to the end of the\n"
    "                         year after next), writing only what changed\n"
    "  agenda [DAYS]          the day's notice of today and the DAYS - 1 days after it (1 to %d,\n"
    "                         default 1): the date, its user days and appointments, and the\n"
    "                         appointments whose notice begins that day\n"
    "  pdf YYYY[-MM]          the month page (YYYY-MM) or the year page (YYYY) as a PDF file, by\n"
    "                         default tavrine-YYYY[-MM].pdf in the current folder\n"
    "\n"
    "Options:\n"
    "  -3                     the month before today's, today's and the one after, side by side\n"
    "  --calendar FOLDER      also the events of a calendar folder (vdir, as vdirsyncer and khal\n"
    "                         keep it), read only; may be given more than once\n"
    "  --color=WHEN           ANSI colours: auto (a terminal, default), always or never\n"
    "  --dir DIR              read the definition files from DIR instead of the program's folder\n"
    "  --ics FILE             publish: also the same days as one iCalendar file, for a subscription\n"
    "  --include=LIST         what ics and publish write, a comma-separated list of holiday,\n"
    "                         almanac, user, schedule, rokuyo, old, selected, moon, calendars\n"
    "                         (the --calendar folders' events as they are; ics only) (default\n"
    "                         holiday,almanac,user,schedule; for publish holiday,rokuyo,old)\n"
    "  --json                 JSON Lines output (dump, find, agenda)\n"
    "  --split                publish: one calendar folder in FOLDER per item, named by its word\n"
    "  -o FILE                the PDF's file (pdf), - for the standard output\n"
    "  --paper=SIZE           the PDF's paper, landscape: A4 (default), A3 or Letter\n"
    "  --monday               weeks from Monday (pdf)\n"
    "  --koyomi               each day's selected days (pdf)\n"
    "  --with-appointments    each day's appointments (pdf)\n"
    "  -h, --help             show this help\n"
    "  -V, --version          show the version\n"
    "\n"
    "Dates lie within %04d-01-01 to %04d-12-31. Exit status: 0 done, 1 today is needed but the\n"
    "clock lies outside those years, or the output or a file of publish cannot be written, 2 a\n"
    "malformed command line or date, 3 a definition file that cannot be read.\n";

constexpr DateTriple kFirstDate{kFirstCalendarYear, 1, 1};
constexpr DateTriple kLastDate{kLastCalendarYear, 12, 31};

struct CommandName {
    std::string_view name;
    Command command;
    int dates;  // how many date arguments it takes at most
};
constexpr std::array kCommands{
    CommandName{"month", Command::Month, 1},     CommandName{"day", Command::Day, 1},
    CommandName{"dump", Command::Dump, 2},       CommandName{"ics", Command::Ics, 2},
    CommandName{"find", Command::Find, 2},        // then the conditions
    CommandName{"publish", Command::Publish, 2},  // after the folder
    CommandName{"agenda", Command::Agenda, 0},    // then the number of days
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

UsageError Error(const std::string& message)
{
    return {"tavrine-cal: " + message};
}

// Digits only, exactly `width` of them.
std::optional<int> Number(std::string_view text, std::size_t width)
{
    const digits::IntRead read = digits::ReadInt(text, digits::Sign::No);
    if (text.size() != width || read.length != width)
        return std::nullopt;
    return read.value;
}

std::string Iso(const DateTriple& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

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
    kCalendar
};

// The IcsItem bits of a comma-separated list of item names; each name once.
std::variant<unsigned, UsageError> ParseIncludeList(std::string_view list)
{
    if (list.empty())
        return Error("--include needs a list of items");
    unsigned items = 0;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view word = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (word.empty())
            return Error("--include has an empty item in '" + std::string(list) + "'");
        const auto it = std::find_if(kIcsItemNames.begin(), kIcsItemNames.end(),
                                     [&](const IcsItemName& n) { return n.name == word; });
        if (it == kIcsItemNames.end())
            return Error(
                "--include takes holiday, almanac, user, schedule, rokuyo, old, selected, moon and calendars, "
                "not '" +
                std::string(word) + "'");
        if (items & it->item)
            return Error("--include names '" + std::string(word) + "' twice");
        items |= it->item;
        if (comma == std::string_view::npos)
            return items;
        start = comma + 1;
    }
}

// January 1 of "YYYY"; a malformed text is told as not `what` of the shapes `expected`.
std::variant<DateTriple, UsageError> ParseYear(const std::string& text, const char* what, const char* expected)
{
    const auto year = Number(text, 4);
    if (!year)
        return Error("malformed " + std::string(what) + " '" + text + "' (expected " + expected + ")");
    if (*year < kFirstCalendarYear || *year > kLastCalendarYear)
        return Error("'" + text + "' is outside " + std::to_string(kFirstCalendarYear) + " to " +
                     std::to_string(kLastCalendarYear));
    return DateTriple{*year, 1, 1};
}

// "YYYY" (the whole year) or "YYYY-MM" for pdf.
std::variant<DateTriple, UsageError> ParsePeriod(const std::string& text, bool& wholeYear)
{
    wholeYear = text.size() != 7;
    return wholeYear ? ParseYear(text, "year or month", "YYYY or YYYY-MM") : ParseDate(text, true);
}

}  // namespace

std::variant<DateTriple, UsageError> ParseDate(const std::string& text, bool wholeMonth)
{
    const std::string_view s = text;
    const char* expected = wholeMonth ? "YYYY-MM" : "YYYY-MM-DD";
    // A month may be written with one digit: 2026-5.
    const std::size_t monthDigits = wholeMonth && s.size() == 6 ? 1 : 2;
    const bool shaped = s.size() == (wholeMonth ? 5u + monthDigits : 10u) && s[4] == '-' && (wholeMonth || s[7] == '-');
    const auto y = shaped ? Number(s.substr(0, 4), 4) : std::nullopt;
    const auto m = shaped ? Number(s.substr(5, monthDigits), monthDigits) : std::nullopt;
    const auto d = shaped && !wholeMonth ? Number(s.substr(8, 2), 2) : std::optional<int>(1);
    if (!y || !m || !d)
        return Error("malformed date '" + text + "' (expected " + expected + ")");
    const DateTriple date{*y, *m, *d};
    if (!IsValidDate(date))
        return Error("no such date '" + text + "'");
    const DateTriple last = wholeMonth ? DateTriple{kLastDate.year, kLastDate.month, 1} : kLastDate;
    if (DayNumber(date) < DayNumber(kFirstDate) || DayNumber(date) > DayNumber(last))
        return Error("'" + text + "' is outside " + Iso(kFirstDate) + " to " + Iso(kLastDate));
    return date;
}

std::string UsageText()
{
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, kUsageFormat, kMaxAgendaDays,
                                                            kFirstCalendarYear, kLastCalendarYear)),
                     '\0');
    std::snprintf(text.data(), text.size() + 1, kUsageFormat, kMaxAgendaDays, kFirstCalendarYear, kLastCalendarYear);
    return text;
}

std::variant<Options, UsageError> ParseOptions(int argc, char* argv[])
{
    static const option kLongOptions[] = {
        {"color", required_argument, nullptr, kColor},
        {"dir", required_argument, nullptr, kDir},
        {"calendar", required_argument, nullptr, kCalendar},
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
    optind = 1;
    for (;;) {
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
            include = true;
            break;
        }
        case kSplit:
            options.split = true;
            break;
        case kIcsFile:
            if (*optarg == '\0')
                return Error("--ics needs a file");
            options.icsFile = optarg;
            break;
        case kDir:
            if (*optarg == '\0')
                return Error("--dir needs a folder");
            options.folder = optarg;
            if (options.folder.back() != '/')
                options.folder += '/';
            break;
        case kCalendar:
            if (*optarg == '\0')
                return Error("--calendar needs a folder");
            options.calendars.emplace_back(optarg);
            break;
        case kColor: {
            const auto it =
                std::find_if(kColors.begin(), kColors.end(), [](const ColorName& c) { return c.name == optarg; });
            if (it == kColors.end())
                return Error("--color takes auto, always or never, not '" + std::string(optarg) + "'");
            options.color = it->when;
            break;
        }
        case 'o':
            if (*optarg == '\0')
                return Error("-o needs a file");
            options.output = optarg;
            pdfOption = "-o";
            break;
        case kPaper: {
            const auto it =
                std::find_if(kPapers.begin(), kPapers.end(), [](const PaperName& n) { return n.name == optarg; });
            if (it == kPapers.end())
                return Error("--paper takes A4, A3 or Letter, not '" + std::string(optarg) + "'");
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
            return Error("option '" + word + "' needs an argument");
        default:
            return Error("unknown option '" + word + "'");
        }
    }
    if (help || version) {
        options.command = help ? Command::Help : Command::Version;
        return options;
    }

    const std::vector<std::string> words(argv + optind, argv + argc);
    const bool publishOptions = options.split || !options.icsFile.empty();
    // A year or -3, like no command at all, takes none of the commands' options.
    const bool year =
        !words.empty() && !words[0].empty() && words[0].find_first_not_of("0123456789") == std::string::npos;
    if (threeMonths && !words.empty())
        return Error("-3 goes alone, not with '" + words[0] + "'");
    if (year && words.size() > 1)
        return Error("too many arguments for a year: '" + words[1] + "'");
    if (words.empty() || year) {
        if (json)
            return Error("--json goes with dump, find and agenda");
        if (include)
            return Error("--include goes with ics and publish");
        if (publishOptions)
            return Error(std::string(options.split ? "--split" : "--ics") + " goes with publish");
        if (!pdfOption.empty())
            return Error(pdfOption + " goes with pdf");
        if (threeMonths)
            options.command = Command::ThreeMonths;
        if (year) {
            auto first = ParseYear(words[0], "year", "YYYY");
            if (auto* error = std::get_if<UsageError>(&first))
                return *error;
            options.command = Command::Year;
            options.from = std::get<DateTriple>(first);
        }
        return options;
    }
    const auto it =
        std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandName& c) { return c.name == words[0]; });
    if (it == kCommands.end())
        return Error("unknown command '" + words[0] + "'");
    options.command = it->command;
    std::size_t first = 1;  // the first date among the words
    std::size_t dates = words.size() - 1;
    if (options.command == Command::Publish) {
        if (words.size() < 2)
            return Error("publish needs a FOLDER");
        if (words[1].empty())
            return Error("publish needs a FOLDER, not an empty name");
        options.publishFolder = words[1];
        first = 2;
        dates = words.size() - 2;
        if (dates == 1)
            return Error("publish takes FROM and TO (YYYY-MM-DD) both or neither");
    } else if (publishOptions) {
        return Error(std::string(options.split ? "--split" : "--ics") + " goes with publish");
    }
    if (options.command == Command::Agenda && dates > 0) {
        if (dates > 1)
            return Error("too many arguments for agenda: '" + words[2] + "'");
        const digits::IntRead read = digits::ReadInt(words[1], digits::Sign::No);
        if (read.length == 0 || read.length != words[1].size() || read.value < 1 || read.value > kMaxAgendaDays)
            return Error("agenda takes a number of days from 1 to " + std::to_string(kMaxAgendaDays) + ", not '" +
                         words[1] + "'");
        options.days = read.value;
        dates = 0;
    }
    if (options.command == Command::Find) {
        if (dates < 3)
            return Error("find needs FROM, TO (YYYY-MM-DD) and a condition");
        options.conditions.assign(words.begin() + 3, words.end());
        dates = 2;
    }
    if (dates > static_cast<std::size_t>(it->dates))
        return Error("too many arguments for " + words[0] + ": '" + words[first + it->dates] + "'");
    if (options.command == Command::Dump) {
        if (dates < 2)
            return Error("dump needs FROM and TO (YYYY-MM-DD)");
        json = true;  // its only output; the flag stays accepted
    } else if (json && options.command != Command::Find && options.command != Command::Agenda) {
        return Error("--json goes with dump, find and agenda");
    }
    options.json = json;
    if (options.command == Command::Ics) {
        if (dates < 2)
            return Error("ics needs FROM and TO (YYYY-MM-DD)");
    } else if (options.command == Command::Publish) {
        if (!include)
            options.include = kDefaultPublishItems;
        if (options.include & kIcsCalendars)
            return Error("publish writes the calendar's own days: --include=calendars goes with ics");
    } else if (include) {
        return Error("--include goes with ics and publish");
    }
    if (options.command == Command::Pdf) {
        if (dates < 1)
            return Error("pdf needs a year or a month (YYYY or YYYY-MM)");
        auto period = ParsePeriod(words[first], options.wholeYear);
        if (auto* error = std::get_if<UsageError>(&period))
            return *error;
        options.from = std::get<DateTriple>(period);
        return options;
    }
    if (!pdfOption.empty())
        return Error(pdfOption + " goes with pdf");

    std::optional<DateTriple>* slots[] = {&options.from, &options.to};
    for (std::size_t i = 0; i < dates; ++i) {
        auto date = ParseDate(words[first + i], options.command == Command::Month);
        if (auto* error = std::get_if<UsageError>(&date))
            return *error;
        *slots[i] = std::get<DateTriple>(date);
    }
    if (dates == 2 && DayNumber(*options.from) > DayNumber(*options.to))
        return Error("FROM " + words[first] + " is after TO " + words[first + 1]);
    return options;
}

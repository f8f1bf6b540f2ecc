// tavrine-cal: the calendar of the window in a terminal and as data. It opens the document
// read-only, so no file is ever written.

#include "cli/DayConditions.h"
#include "cli/IcsExport.h"
#include "cli/Options.h"
#include "cli/Printers.h"
#include "cli/Publish.h"
#include "definitions/FileLocations.h"
#include "definitions/TavrineDoc.h"
#include "folders/FolderList.h"
#include "folders/FolderSource.h"
#include "io/AtomicFile.h"
#include "io/Cp932.h"
#include "io/EngineHost.h"
#include "io/MessageText.h"
#include "io/TerminalText.h"
#include "print/PdfOutput.h"
#include "viewmodel/PrintPages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kUsageExitCode = 2;
constexpr int kNoTodayExitCode = 1;
constexpr int kWriteErrorExitCode = 1;

// The console host under this program's name, with the definition files read from another
// folder when one is given.
class CalHost final : public EngineHost {
public:
    CalHost(EngineHost& base, std::string folder) : m_base(base), m_folder(std::move(folder)) {}
    [[noreturn]] void Fatal(const char* cp932Message) override
    {
        std::fprintf(stderr, "tavrine-cal: %s\n", EscapeControls(cp932::ToUtf8(cp932Message)).c_str());
        std::exit(kFatalExitCode);
    }
    bool LocalToday(LocalDate& today) override { return m_base.LocalToday(today); }
    std::string ProgramFolder() override { return m_folder.empty() ? m_base.ProgramFolder() : m_folder; }

private:
    EngineHost& m_base;
    std::string m_folder;
};

inline constexpr Cp932Literal kNoDefinitionFolder{"定義ファイルのフォルダーを開けません: "};
inline constexpr Cp932Literal kNotAFolder{"フォルダーではありません"};

// The folder of --dir, or the reason it cannot be one (CP932).
std::string FolderProblem(const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return SystemErrorText(errno);
    return S_ISDIR(st.st_mode) ? std::string() : std::string(kNotAFolder.view());
}

bool UseColor(ColorWhen when)
{
    if (when != ColorWhen::Auto)
        return when == ColorWhen::Always;
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(noColor && *noColor) && !(term && std::strcmp(term, "dumb") == 0);
}

// Ends the output: one that could not be written all (a full disk, a closed pipe with SIGPIPE
// ignored) is one line on stderr and exit code 1.
int EndOutput(int status)
{
    const int earlier = errno;  // why an earlier write failed, when one did
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    const int error = errno ? errno : earlier;
    std::fprintf(stderr, "tavrine-cal: cannot write the output%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    return kWriteErrorExitCode;
}

// The default name of the PDF: tavrine-YYYY.pdf or tavrine-YYYY-MM.pdf.
std::string PdfName(const Options& options)
{
    char name[32];
    if (options.wholeYear)
        std::snprintf(name, sizeof name, "tavrine-%04d.pdf", options.from->year);
    else
        std::snprintf(name, sizeof name, "tavrine-%04d-%02d.pdf", options.from->year, options.from->month);
    return name;
}

// The page of the year or the month, written to its file (atomically) or to the standard output.
int WritePdf(const DayQuery& query, const Options& options)
{
    const DateTriple& period = *options.from;
    const PrintPage page = options.wholeYear
                               ? PrintPage(BuildYearPage(query, period.year, options.page))
                               : PrintPage(BuildMonthPage(query, period.year, period.month, options.page));
    const std::string pdf = PdfOf({page}, options.paper);
    if (options.output == "-") {
        std::fwrite(pdf.data(), 1, pdf.size(), stdout);
        return EndOutput(EXIT_SUCCESS);
    }
    const std::string path = options.output.empty() ? PdfName(options) : options.output;
    errno = 0;
    if (pdf.empty() || !WriteFileAtomically(path, pdf)) {
        const int error = errno;
        const char* reason = pdf.empty() ? "no PDF was made" : error ? std::strerror(error) : "not a regular file";
        std::fprintf(stderr, "tavrine-cal: cannot write %s: %s\n", EscapeControls(path).c_str(), reason);
        return kWriteErrorExitCode;
    }
    return EXIT_SUCCESS;
}

// Whether an appointment of the schedule file or of a calendar folder is titled `word` (UTF-8).
bool HoldsTitle(CTavrineDoc& doc, const std::vector<const CalendarFolderSource*>& folders, const std::string& word)
{
    for (const Event& e : doc.Schedules().All()) {
        if (cp932::ToUtf8(e.name) == word)
            return true;
    }
    return std::any_of(folders.begin(), folders.end(),
                       [&](const CalendarFolderSource* folder) { return folder->HoldsTitle(word); });
}

int Run(const Options& options)
{
    auto doc = std::make_unique<CTavrineDoc>(ScheduleWriteBack::Never);
    for (const std::string& notice : doc->Schedules().TakeNotices())
        std::fprintf(stderr, "tavrine-cal: %s\n", cp932::ToUtf8(notice).c_str());
    // The folders given, else those of the settings file; read only either way.
    std::vector<FolderSettings> settings;
    for (const std::string& folder : options.calendars)
        settings.push_back({folder, {}, false, false});
    if (options.calendars.empty())
        settings = ReadFolderSection(CurrentFileLocations().settingsPath);
    std::vector<const CalendarFolderSource*> folders;
    if (!settings.empty()) {
        std::vector<std::unique_ptr<AppointmentSource>> calendars;
        for (FolderSettings& folder : settings) {
            folder.writable = false;
            auto calendar = std::make_unique<CalendarFolderSource>(std::move(folder));
            for (const std::string& notice : calendar->TakeNotices())
                std::fprintf(stderr, "tavrine-cal: %s\n", EscapeControls(cp932::ToUtf8(notice)).c_str());
            folders.push_back(calendar.get());
            calendars.push_back(std::move(calendar));
        }
        doc->SetCalendars(std::move(calendars));
    }
    const DateTriple today = doc->Today();
    const bool color = UseColor(options.color);
    const DayQuery& query = doc->Query();

    DateTriple shown = options.from.value_or(today);

    if (options.command == Command::Month && shown.year == today.year && shown.month == today.month)
        shown = today;  // the month of today shows today
    if (!IsCalendarDate(shown)) {
        std::fprintf(stderr, "tavrine-cal: today's date cannot be read or lies outside %d to %d; give a date\n",
                     kFirstCalendarYear, kLastCalendarYear);
        return kNoTodayExitCode;
    }
    const CCalendar& store = query.Seen(shown);  // a rule that cannot be evaluated ends the program before any output

    // The conditions of find are names of the files as well: known once they are read.
    if (options.command == Command::Find) {
        for (const std::string& name : ShadowedSelectedDays(store))
            std::fprintf(stderr,
                         "tavrine-cal: warning: 暦注.Def's selected day '%s' cannot be searched: it is one of "
                         "find's own words\n",
                         EscapeControls(name).c_str());
    }
    std::vector<DayCondition> conditions;
    for (const std::string& word : options.conditions) {
        std::optional<DayCondition> condition = ParseCondition(word, store);
        if (!condition && HoldsTitle(*doc, folders, word))
            condition = AppointmentCondition(word);
        if (!condition) {
            std::fprintf(stderr,
                         "tavrine-cal: unknown condition '%s' (a six-day label, a selected day, 祝日, 振替休日, "
                         "国民の休日, a holiday's name, a weekday or an appointment's title)\n",
                         EscapeControls(word).c_str());
            return kUsageExitCode;
        }
        // Two words of one condition ("土" and "土曜日") are that condition twice.
        if (const auto same = std::find(conditions.begin(), conditions.end(), *condition); same != conditions.end()) {
            const std::string& first = options.conditions[static_cast<std::size_t>(same - conditions.begin())];
            std::fprintf(stderr, "tavrine-cal: find names the condition '%s' twice%s\n", EscapeControls(word).c_str(),
                         first == word ? "" : (" (as '" + EscapeControls(first) + "')").c_str());
            return kUsageExitCode;
        }
        conditions.push_back(std::move(*condition));
    }

    switch (options.command) {
    case Command::Pdf:
        return WritePdf(query, options);
    case Command::Year:
        PrintYear(query, shown.year, color, stdout);
        break;
    case Command::ThreeMonths:
        PrintThreeMonths(query, shown, color, stdout);
        break;
    case Command::Month:
        PrintMonth(query, shown, color, stdout);
        break;
    case Command::Day:
        PrintDay(query, shown, color, stdout);
        break;
    case Command::Dump:
        PrintDump(query, *options.from, *options.to, stdout);
        break;
    case Command::Ics: {
        std::vector<std::pair<std::string, std::string>> components;
        for (const CalendarFolderSource* folder : folders) {
            if (options.include & kIcsCalendars) {
                std::vector<std::pair<std::string, std::string>> some = folder->Components(*options.from, *options.to);
                std::move(some.begin(), some.end(), std::back_inserter(components));
            }
        }
        WriteIcs(query, *options.from, *options.to, options.include, std::time(nullptr), stdout, std::move(components));
        break;
    }
    case Command::Find:
        PrintFind(query, *options.from, *options.to, conditions, options.json, stdout);
        break;
    case Command::Agenda:
        PrintAgenda(query, today, options.days, options.json, stdout);
        break;
    case Command::Publish: {
        PublishRequest request{.folder = options.publishFolder,
                               .icsFile = options.icsFile,
                               .items = options.include,
                               .split = options.split,
                               .stamp = std::time(nullptr),
                               .announcedThrough = store.m_holidaysAnnouncedThrough};
        if (options.from) {
            request.from = *options.from;
            request.to = *options.to;
        } else {
            DefaultPublishSpan(today, request.from, request.to);
        }
        if (!Publish(query, request, stdout)) {
            EndOutput(EXIT_SUCCESS);
            return kWriteErrorExitCode;
        }
        break;
    }
    default:
        PrintMonth(query, shown, color, stdout);
        std::fputs("\n", stdout);
        PrintDay(query, shown, color, stdout);
        break;
    }
    return EndOutput(EXIT_SUCCESS);
}

}  // namespace

int main(int argc, char* argv[])
{
    const auto parsed = ParseOptions(argc, argv);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::fprintf(stderr, "%s\n", EscapeControls(error->message).c_str());
        return kUsageExitCode;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.command == Command::Help) {
        std::fputs(UsageText().c_str(), stdout);
        return EndOutput(EXIT_SUCCESS);
    }
    if (options.command == Command::Version) {
        std::puts("tavrine-cal " TAVRINE_VERSION);
        return EndOutput(EXIT_SUCCESS);
    }
    // --dir: all five files from there. Otherwise the window's decision, without making or
    // writing anything.
    CalHost host(Host(), options.folder);
    SetHost(&host);
    LocationDecision files;
    if (!options.folder.empty()) {
        if (const std::string problem = FolderProblem(options.folder); !problem.empty()) {
            const std::string folder = options.folder.substr(0, options.folder.size() - 1);
            host.Fatal((std::string(kNoDefinitionFolder.view()) + PathText(folder) + ": " + problem).c_str());
        }
    } else {
        files = DecideFileLocations(Host().ProgramFolder(), FileUse::ReadOnly);
        SetFileLocations(&files.files);
        // Read all the same: only a writer could be misled there.
        if (!files.folder.Passed())
            std::fprintf(
                stderr, "tavrine-cal: %s\n",
                EscapeControls(cp932::ToUtf8(UnsafeFolderMessage(files.files.userFolder, files.folder))).c_str());
    }
    const int status = Run(options);
    SetFileLocations(nullptr);
    SetHost(nullptr);
    return status;
}

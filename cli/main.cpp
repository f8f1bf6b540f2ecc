// tavrine-cal: the calendar of the window in a terminal and as data. It opens the document
// read-only, so no file is ever written.

#include "cli/DayConditions.h"
#include "cli/IcsExport.h"
#include "cli/Messages.h"
#include "cli/Options.h"
#include "cli/Printers.h"
#include "cli/Publish.h"
#include "definitions/FileLocations.h"
#include "definitions/TavrineDoc.h"
#include "folders/FolderList.h"
#include "folders/FolderSource.h"
#include "folders/Import.h"
#include "io/AtomicFile.h"
#include "io/EngineHost.h"
#include "io/RegularFile.h"
#include "io/TerminalText.h"
#include "print/PdfOutput.h"
#include "viewmodel/PrintPages.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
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
    [[noreturn]] void Fatal(const char* message) override
    {
        Tell(MessageKey::CalendarFailure, {message});
        std::exit(kFatalExitCode);
    }
    bool LocalToday(LocalDate& today) override { return m_base.LocalToday(today); }
    std::string ProgramFolder() override { return m_folder.empty() ? m_base.ProgramFolder() : m_folder; }

private:
    EngineHost& m_base;
    std::string m_folder;
};

// The folder of --dir, or the reason it cannot be one.
std::string FolderProblem(const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return std::strerror(errno);
    return S_ISDIR(st.st_mode) ? std::string() : Message(MessageKey::NotAFolder);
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
    if (error)
        Tell(MessageKey::CannotWriteOutputBecause, {std::strerror(error)});
    else
        Tell(MessageKey::CannotWriteOutput);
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
        const std::string reason = pdf.empty() ? Message(MessageKey::NoPdfMade)
                                   : error     ? std::strerror(error)
                                               : Message(MessageKey::NotARegularFile);
        Tell(MessageKey::CannotWrite, {path, reason});
        return kWriteErrorExitCode;
    }
    return EXIT_SUCCESS;
}

// import: the file's events into --into's folder, else the settings' folder for new
// appointments, with what was added and skipped on the standard output.
int Import(const Options& options, const std::vector<FolderSettings>& settings)
{
    std::string folder = options.into;
    for (const FolderSettings& set : settings) {
        if (folder.empty() && set.newAppointments && set.writable)
            folder = set.path;
    }
    if (folder.empty()) {
        Tell(MessageKey::ImportNeedsInto);
        return kUsageExitCode;
    }
    std::string text;
    if (!ReadRegularFile(options.importFile, text)) {
        Tell(MessageKey::CannotRead, {options.importFile, std::strerror(errno)});
        return kWriteErrorExitCode;
    }
    CalendarFolderSource target({folder, {}, true, false});
    for (const std::string& notice : target.TakeNotices())
        Tell(MessageKey::CalendarNotice, {notice});
    if (!target.Writable()) {
        Tell(MessageKey::CannotWriteCalendar, {folder});
        return kWriteErrorExitCode;
    }
    const ImportCounts counts = ImportIntoFolder(text, target);
    std::printf("%s\n", ImportReport(counts).c_str());
    return EndOutput(counts.unreadable ? kWriteErrorExitCode : EXIT_SUCCESS);
}

// Whether an appointment of the schedule file or of a calendar folder is titled `word` (UTF-8).
bool HoldsTitle(CTavrineDoc& doc, const std::vector<const CalendarFolderSource*>& folders, const std::string& word)
{
    for (const Event& e : doc.Schedules().All()) {
        if (e.name == word)
            return true;
    }
    return std::any_of(folders.begin(), folders.end(),
                       [&](const CalendarFolderSource* folder) { return folder->HoldsTitle(word); });
}

int Run(const Options& options)
{
    auto doc = std::make_unique<CTavrineDoc>(ScheduleWriteBack::Never);
    for (const std::string& notice : doc->Schedules().TakeNotices())
        Tell(MessageKey::ScheduleNotice, {notice});
    // The folders given, else those of the settings file; read only either way.
    std::vector<FolderSettings> settings;
    for (const std::string& folder : options.calendars)
        settings.push_back({folder, {}, false, false});
    if (options.calendars.empty())
        settings = ReadFolderSection(CurrentFileLocations().settingsPath);
    if (options.command == Command::Import)
        return Import(options, settings);
    std::vector<const CalendarFolderSource*> folders;
    if (!settings.empty()) {
        std::vector<std::unique_ptr<AppointmentSource>> calendars;
        for (FolderSettings& folder : settings) {
            folder.writable = false;
            auto calendar = std::make_unique<CalendarFolderSource>(std::move(folder));
            for (const std::string& notice : calendar->TakeNotices())
                Tell(MessageKey::CalendarNotice, {notice});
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
        Tell(MessageKey::NoToday, {std::to_string(kFirstCalendarYear), std::to_string(kLastCalendarYear)});
        return kNoTodayExitCode;
    }
    const CCalendar& store = query.Seen(shown);  // a rule that cannot be evaluated ends the program before any output

    // The conditions of find are names of the files as well: known once they are read.
    if (options.command == Command::Find) {
        for (const std::string& name : ShadowedSelectedDays(store))
            Tell(MessageKey::ShadowedSelectedDay, {name});
    }
    std::vector<DayCondition> conditions;
    for (const std::string& word : options.conditions) {
        std::optional<DayCondition> condition = ParseCondition(word, store);
        if (!condition && HoldsTitle(*doc, folders, word))
            condition = AppointmentCondition(word);
        if (!condition) {
            Tell(MessageKey::UnknownCondition, {word});
            return kUsageExitCode;
        }
        // Two words of one condition ("土" and "土曜日") are that condition twice.
        if (const auto same = std::find(conditions.begin(), conditions.end(), *condition); same != conditions.end()) {
            const std::string& first = options.conditions[static_cast<std::size_t>(same - conditions.begin())];
            if (first == word)
                Tell(MessageKey::ConditionTwice, {word});
            else
                Tell(MessageKey::ConditionTwiceAs, {word, first});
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
    // The system's reasons (strerror) in the locale's language where it is installed, as UTF-8
    // like the rest of the messages.
    std::setlocale(LC_MESSAGES, "");
    bind_textdomain_codeset("libc", "UTF-8");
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
            Tell(MessageKey::NoDefinitionFolder, {options.folder.substr(0, options.folder.size() - 1), problem});
            return kFatalExitCode;
        }
    } else {
        files = DecideFileLocations(Host().ProgramFolder(), FileUse::ReadOnly);
        SetFileLocations(&files.files);
        // Read all the same: only a writer could be misled there.
        if (!files.folder.Passed())
            Tell(MessageKey::UnsafeUserFolder, {UnsafeFolderMessage(files.files.userFolder, files.folder)});
    }
    const int status = Run(options);
    SetFileLocations(nullptr);
    SetHost(nullptr);
    return status;
}

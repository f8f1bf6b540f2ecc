// Creates one appointment on today through the document, with the files where the window
// keeps them for the program folder given (an unpacked package), and prints the schedule
// file's path. Usage: package_document PROGRAM_FOLDER TITLE (an ASCII title without blanks)

#include "definitions/FileLocations.h"
#include "definitions/TavrineDoc.h"
#include "io/EngineHost.h"
#include "viewmodel/AppointmentSteps.h"

#include <cstdio>
#include <string>

namespace {

// Confirms the given title once, as a user would in the dialog.
class OneEntry final : public ScheduleEditor {
public:
    explicit OneEntry(std::string title) : m_title(std::move(title)) {}
    bool EditSchedule(const DateTriple&, const char*, const char*, int, const ScheduleCheck& check,
                      AppointmentDraft& result) override
    {
        result = {m_title, "", "1"};
        if (const char* refusal = check(result)) {
            ShowMessage(refusal);
            return false;
        }
        return true;
    }
    void ShowMessage(const char* message) override { std::fprintf(stderr, "package_document: %s\n", message); }

private:
    std::string m_title;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: package_document PROGRAM_FOLDER TITLE\n", stderr);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    const LocationDecision decision = DecideFileLocations(folder, FileUse::Window);
    if (decision.problem != LocationProblem::None)
        Host().Fatal(LocationProblemMessage(decision).c_str());
    SetFileLocations(&decision.files);
    LocalDate today;
    if (!CalendarToday(today)) {
        std::fputs("package_document: no today\n", stderr);
        return 1;
    }
    OneEntry editor(argv[2]);
    CTavrineDoc doc;
    const DateTriple date{today.year, today.month, today.day};
    if (!IsCalendarDate(date) || !NewAppointment(doc.Schedules(), editor, date))
        return 1;
    std::printf("%s\n", doc.m_schedulePath.c_str());
    return 0;
}

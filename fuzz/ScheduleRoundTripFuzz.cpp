// Appointments made, edited and deleted through the document with arbitrary texts and dates:
// after every step the schedule file on disk reads back as the document's table (the entries
// dated today or later), field for field.

#include "FuzzSupport.h"

#include "calendar/CivilDate.h"
#include "definitions/TavrineDoc.h"
#include "viewmodel/AppointmentSteps.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Answers each dialog from the input: cancel, or texts that the document's check may refuse,
// in which case the user cancels.
class InputEditor final : public ScheduleEditor {
public:
    void Use(fuzz::Input& input) { m_input = &input; }

    bool EditSchedule(const DateTriple&, const char*, const char*, int, const ScheduleCheck& check,
                      AppointmentDraft& result) override
    {
        if (m_input->Byte() % 8 == 0)
            return false;
        AppointmentDraft texts;
        texts.title = m_input->Text(520);
        texts.body = m_input->Text(520);
        texts.notice = m_input->Text(3);
        if (check(texts))
            return false;
        result = texts;
        return true;
    }
    void ShowMessage(const char*) override {}

private:
    fuzz::Input* m_input = nullptr;
};

std::vector<std::string> Lines(std::string text)
{
    // The file's line ends: CR LF, CR or LF.
    std::vector<std::string> lines{""};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// A body reads back line for line; a line that the file must escape and that fills a whole
// file line loses its last character.
bool SameBody(std::string_view stored, std::string_view read)
{
    const std::vector<std::string> a = Lines(std::string(stored)), b = Lines(std::string(read));
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool escaped = !a[i].empty() && (a[i][0] == '}' || a[i][0] == '\\');
        const bool cut =
            escaped && a[i].size() > 510 && b[i].size() + 2 >= a[i].size() && a[i].compare(0, b[i].size(), b[i]) == 0;
        if (a[i] != b[i] && !cut)
            return false;
    }
    return true;
}

void CheckFileMatches(const CTavrineDoc& doc)
{
    const CCalendar& c = doc.m_calendar;
    const std::vector<Event> read = ScheduleStore(c, doc.m_schedulePath, ScheduleWriteBack::Never).All();
    std::size_t k = 0;
    for (const Event& s : doc.Schedules().All()) {
        if (DayNumber(c.Today()) > DayNumber(s.date))
            continue;  // past: not written
        if (k == read.size())
            fuzz::Violated("a stored appointment is missing from the file");
        const Event& r = read[k++];
        if (s.name != r.name)
            fuzz::Violated("a title does not read back");
        if (!SameBody(s.note, r.note))
            fuzz::Violated("a body does not read back");
        if (s.date.year != r.date.year || s.date.month != r.date.month || s.date.day != r.date.day ||
            s.noticeWeeks != r.noticeWeeks)
            fuzz::Violated("a date or notice does not read back");
    }
    if (k != read.size())
        fuzz::Violated("the file holds more appointments than the document");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Host& host = fuzz::TheHost();
    host.today = {2009, 6, 15, 1};
    static const std::unique_ptr<CTavrineDoc> doc = [] {
        fuzz::WriteScratchFile("元号.Def", "Era 1989/01/07\n");
        fuzz::WriteScratchFile("祝日.Def", "");
        fuzz::WriteScratchFile("暦日.Def", "");
        fuzz::WriteScratchFile("Usr.Def", "");
        fuzz::WriteScratchFile("Schedule.Def", "");
        return std::make_unique<CTavrineDoc>();
    }();
    // Every input starts from an empty schedule file.
    fuzz::WriteScratchFile("Schedule.Def", "");
    doc->ReadToday();
    doc->Schedules().Reload();
    // The key of the appointment at a place of the table; past the last, a key no entry has.
    const auto keyAt = [&](int place) {
        const std::vector<Event> all = doc->Schedules().All();
        return place < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(place)].key
                                                    : EventKey{doc->Schedules().Id(), "none", {}};
    };
    const auto count = [&] { return static_cast<int>(doc->Schedules().All().size()); };

    fuzz::Input input(data, size);
    static InputEditor editor;
    editor.Use(input);
    DateTriple shown{2009, 6, 15};

    for (int step = 0; step < 32 && !input.Empty(); ++step) {
        switch (input.Byte() % 4) {
        case 0: {  // show another day, from a week before today on
            shown = AddDays({2009, 6, 8}, input.Number(800));
            break;
        }
        case 1:
            NewAppointment(doc->Schedules(), editor, shown);
            break;
        case 2:
            EditAppointment(doc->Schedules(), editor, keyAt(input.Number(count() + 1)));
            break;
        case 3:
            DeleteAppointment(doc->Schedules(), editor, keyAt(input.Number(count() + 1)));
            break;
        }
        CheckFileMatches(*doc);
    }
    return 0;
}

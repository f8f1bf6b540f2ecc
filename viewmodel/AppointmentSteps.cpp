/*
 * Runs each change to an appointment as a fixed sequence: refuse what cannot be done, let the
 * editor ask for the details of a new or edited one, change the source, then pass on the source's
 * notices. The appointment is named by its key and not by a held copy, so an edit looks it up
 * again once the dialog has closed. After a change is tried, notices are told whether or not it
 * succeeded, and the source's own result is returned.
 */
#include "viewmodel/AppointmentSteps.h"

#include "definitions/ScheduleStore.h"
#include "viewmodel/InfoPanelModel.h"

namespace {

inline constexpr std::string_view kGone{"この予定は見つかりません。ファイルが変更された可能性があります。"};
inline constexpr std::string_view kReadOnly{"この予定は変更できません。"};

// The checks hold the source by reference and the date by value, so they must not be called after
// the source is gone.
ScheduleCheck ChecksOf(AppointmentSource& source, const DateTriple& date)
{
    ScheduleCheck check{
        [&source, date](const AppointmentDraft& typed) {
            // Year 0 in the typed draft stands for no date of its own, so the check falls back to
            // the date the dialog was opened for.
            return source.Check(typed.date.year != 0 ? typed.date : date, typed);
        },
        [&source](std::string_view utf8, std::string_view field) { return source.CannotHold(utf8, field); },
        source.KeepsTimes(),
        {},
        {}};
    // A CP932 schedule file can become UTF-8 when it is handed a character it cannot hold.
    if (auto* schedule = dynamic_cast<ScheduleStore*>(&source)) {
        // Only a ScheduleStore fills these two; for another source they stay empty.
        check.unheld = [schedule](const AppointmentDraft& typed) { return schedule->FirstUnheld(typed); };
        check.widen = [schedule] { return schedule->SaveAsUtf8(); };
    }
    return check;
}

// The appointment of the key as the source holds it now, or none with the editor told why.
std::optional<Event> Editable(AppointmentSource& source, ScheduleEditor& editor, const EventKey& key)
{
    std::optional<Event> event = source.Find(key);
    if (!event)
        editor.ShowMessage(kGone.data());
    else if (!event->editable)
        editor.ShowMessage(kReadOnly.data());
    // Callers get a value only when the entry exists and is editable, so one test covers both
    // refusals, and the user has already been told which it was.
    return event && event->editable ? event : std::nullopt;
}

}  // namespace

bool NewAppointment(AppointmentSource& source, ScheduleEditor& editor, const DateTriple& date)
{
    if (const char* refusal = source.CannotCreate(date)) {
        editor.ShowMessage(refusal);  // no dialog for what cannot be stored
        return false;
    }
    AppointmentDraft draft;
    if (!editor.EditSchedule(date, "", "", 0, ChecksOf(source, date), draft))
        return false;
    const bool stored = source.Create(date, draft).has_value();
    TellNotices(source, editor);
    return stored;
}

bool EditAppointment(AppointmentSource& source, ScheduleEditor& editor, const EventKey& key)
{
    const std::optional<Event> event = Editable(source, editor, key);
    if (!event)
        return false;
    AppointmentDraft draft;
    // EditSchedule has no parameter for the time, so the present one goes in through the draft.
    draft.time = TimeText(event->time);
    if (!editor.EditSchedule(event->date, event->name.c_str(), event->note.c_str(), event->noticeWeeks,
                             ChecksOf(source, event->date), draft))
        return false;
    // The source may have changed while the dialog was open.
    if (!Editable(source, editor, key))
        return false;
    const bool stored = source.Edit(key, draft);
    TellNotices(source, editor);
    return stored;
}

bool DeleteAppointment(AppointmentSource& source, ScheduleEditor& editor, const EventKey& key)
{
    if (!Editable(source, editor, key))
        return false;
    const bool deleted = source.Delete(key);
    TellNotices(source, editor);
    return deleted;
}

bool UndoAppointment(AppointmentSource& source, ScheduleEditor& editor)
{
    const bool undone = source.Undo();
    TellNotices(source, editor);
    return undone;
}

void TellNotices(AppointmentSource& source, ScheduleEditor& editor)
{
    for (const std::string& notice : source.TakeNotices())
        editor.ShowMessage(notice.c_str());
}

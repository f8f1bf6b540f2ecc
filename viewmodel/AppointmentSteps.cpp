#include "viewmodel/AppointmentSteps.h"

#include "definitions/ScheduleStore.h"

bool NewAppointment(ScheduleStore& store, ScheduleEditor& editor, const DateTriple& date)
{
    if (const char* refusal = store.CannotCreate(date)) {
        editor.ShowMessage(refusal);  // no dialog for what cannot be stored
        return false;
    }
    ScheduleTexts texts;
    const ScheduleCheck check = [&store, date](const ScheduleTexts& typed) { return store.Check(date, typed); };
    if (!editor.EditSchedule(date, "", "", 0, check, texts))
        return false;
    const bool stored = store.Create(date, texts);
    TellNotices(store, editor);
    return stored;
}

bool EditAppointment(ScheduleStore& store, ScheduleEditor& editor, int index)
{
    const CSchedule* entry = store.Entry(index);
    if (!entry)
        return false;
    const DateTriple date{entry->year, entry->month, entry->day};
    ScheduleTexts texts;
    const ScheduleCheck check = [&store, date](const ScheduleTexts& typed) { return store.Check(date, typed); };
    if (!editor.EditSchedule(date, entry->title, entry->body, entry->noticeWeeks, check, texts))
        return false;
    const bool stored = store.Edit(index, texts);
    TellNotices(store, editor);
    return stored;
}

void DeleteAppointment(ScheduleStore& store, ScheduleEditor& editor, int index)
{
    store.Delete(index);
    TellNotices(store, editor);
}

void TellNotices(ScheduleStore& store, ScheduleEditor& editor)
{
    for (const std::string& notice : store.TakeNotices())
        editor.ShowMessage(notice.c_str());
}

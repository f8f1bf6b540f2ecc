#pragma once
// The dialog that edits one appointment, as the window's steps see it. The window implements
// it; tests script it.

#include "calendar/CivilDate.h"
#include "definitions/AppointmentSource.h"

#include <functional>
#include <string>
#include <string_view>

// The source's checks of what the user confirms, for the dialog to refuse what cannot be
// stored where the appointment goes.
struct ScheduleCheck {
    // Why the texts cannot be stored (a UTF-8 message), or nullptr.
    std::function<const char*(const AppointmentDraft&)> draft;
    // Why the text typed into a field (UTF-8, the field's name) cannot be held (a UTF-8
    // message), or empty.
    std::function<std::string(std::string_view, std::string_view)> text;
    // Whether the source keeps a time of day ("10:00", "10:00-11:30"); else the time field stays
    // blank.
    bool times = false;
    // The first character of the draft that the file cannot hold in its encoding, or empty;
    // `widen` then makes the file one that holds it (false when it could not).
    std::function<std::string(const AppointmentDraft&)> unheld;
    std::function<bool()> widen;

    const char* operator()(const AppointmentDraft& typed) const { return draft ? draft(typed) : nullptr; }
};

class ScheduleEditor {
public:
    virtual ~ScheduleEditor() = default;
    // Shows the entry's texts and its date (and the time result.time holds, for a source that
    // keeps times); true and the new texts when the user confirms.
    // Texts the check refuses are not confirmed: the editor shows the check's message and keeps
    // them for the user to change or to cancel.
    virtual bool EditSchedule(const DateTriple& date, const char* title, const char* body, int noticeWeeks,
                              const ScheduleCheck& check, AppointmentDraft& result) = 0;
    // Tells the user why an appointment was not made or not saved (a UTF-8 message).
    virtual void ShowMessage(const char* message) = 0;
};

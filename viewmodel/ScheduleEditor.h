#pragma once
// The dialog that edits one appointment, as the window's steps see it. The window implements
// it; tests script it.

#include "calendar/CivilDate.h"
#include "definitions/ScheduleStore.h"

#include <functional>

// Says why confirmed texts cannot be stored (a CP932 message), or nullptr when they can.
using ScheduleCheck = std::function<const char*(const ScheduleTexts&)>;

class ScheduleEditor {
public:
    virtual ~ScheduleEditor() = default;
    // Shows the entry's texts and its date; true and the new texts when the user confirms.
    // Texts the check refuses are not confirmed: the editor shows the check's message and keeps
    // them for the user to change or to cancel.
    virtual bool EditSchedule(const DateTriple& date, const char* title, const char* body, int noticeWeeks,
                              const ScheduleCheck& check, ScheduleTexts& result) = 0;
    // Tells the user why an appointment was not made or not saved (a CP932 message).
    virtual void ShowMessage(const char* cp932Message) = 0;
};

#pragma once
// The window's steps for an appointment: ask the user with the editor first, then change the
// source, then tell the user what the source has to say. An appointment is named by its key:
// one that its source no longer holds is refused with a message, never taken for another.

#include "definitions/AppointmentSource.h"
#include "viewmodel/ScheduleEditor.h"

// A new appointment on the date; true when it was stored. When none can be made now the editor
// says why and no dialog opens.
bool NewAppointment(AppointmentSource& source, ScheduleEditor& editor, const DateTriple& date);
// Edits the appointment of the key; true when it was stored.
bool EditAppointment(AppointmentSource& source, ScheduleEditor& editor, const EventKey& key);
// Deletes the appointment of the key (the window has asked first); true when it was deleted.
bool DeleteAppointment(AppointmentSource& source, ScheduleEditor& editor, const EventKey& key);
// Undoes the source's last change; true when it was undone.
bool UndoAppointment(AppointmentSource& source, ScheduleEditor& editor);
// The source's waiting notices, each through the editor.
void TellNotices(AppointmentSource& source, ScheduleEditor& editor);

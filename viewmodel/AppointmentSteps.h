#pragma once
// The window's steps for an appointment: ask the user with the editor first, then change the
// store, then tell the user what the store has to say.

#include "viewmodel/ScheduleEditor.h"

class ScheduleStore;

// A new appointment on the date; true when it was stored. When none can be made now the editor
// says why and no dialog opens.
bool NewAppointment(ScheduleStore& store, ScheduleEditor& editor, const DateTriple& date);
// Edits appointment `index` of the table; true when it was stored.
bool EditAppointment(ScheduleStore& store, ScheduleEditor& editor, int index);
// Deletes appointment `index` (the window has asked first).
void DeleteAppointment(ScheduleStore& store, ScheduleEditor& editor, int index);
// The store's waiting notices, each through the editor.
void TellNotices(ScheduleStore& store, ScheduleEditor& editor);

#pragma once
// Reading a file of day rules followed by note blocks: the almanac-day and user files.

#include "CalendarStore.h"

enum class NoteEnd { KeepLineFeed, DropLastLineFeed };

// Fills table (512 places) from the file and returns the number of entries. parse fills a
// reset entry from its line, whose expression is then parsed; each block line adds its first token and a line feed to
// the note of the entry read last. A file that cannot be opened is fatal with the given message.
int ReadDayRuleFile(const char* path, const char* cannotOpenMessage, DayEntry* table,
                    void (*parse)(const char* line, DayEntry& entry), NoteEnd noteEnd);

/*
 * Fills a caller's table with day entries and their notes from a definition file, and returns how
 * many were stored. ReadBlockedFile drives the work through callbacks, which share `count` and
 * `last`: an entry line sets `last`, and the block lines and block end that follow act on that
 * entry's note.
 */
#include "DayRuleFile.h"

#include "DefinitionFile.h"

// The table needs room for kTableCapacity entries, since that is the only limit checked here.
int ReadDayRuleFile(const char* path, const char* cannotOpenMessage, DayEntry* table,
                    void (*parse)(const char* line, DayEntry& entry), NoteEnd noteEnd)
{
    DefinitionFile file;
    file.OpenOrFail(path, cannotOpenMessage);

    int count = 0;
    DayEntry* last = nullptr;  // the entry a note block belongs to; none before the first
    ReadBlockedFile(file, {
                              .onEntry =
                                  [&](const char* line, bool faulty) {
                                      if (faulty)
                                          file.Fail();  // a line the reader cannot take
                                      if (count == kTableCapacity) {
                                          last = nullptr;  // no room: the entry and its notes are dropped
                                          return;
                                      }
                                      last = &table[count++];
                                      // The reset comes before parsing, so a field the parser does
                                      // not set cannot keep an older value.
                                      CCalendar::ResetDayEntry(*last);
                                      parse(line, *last);
                                      // This must follow parse, which supplies the expression. A
                                      // malformed expression is recorded in rule.fault and the
                                      // entry still counts.
                                      ParseDateRule(last->expression.c_str(), last->rule);
                                  },
                              .onBlockLine =
                                  [&](const char* line, bool faulty) {
                                      if (faulty)
                                          file.Fail();
                                      if (last)
                                          AppendNoteLine(file, last->note, line);
                                  },
                              .onBlockEnd =
                                  [&] {
                                      if (!last || noteEnd == NoteEnd::KeepLineFeed)
                                          return;
                                      // At most one line feed is removed, so "a\nb\n" becomes
                                      // "a\nb"; the test also keeps pop_back away from an empty
                                      // note.
                                      if (last->note.ends_with('\n'))
                                          last->note.pop_back();
                                  },
                              .onLine = {},
                          });
    return count;
}

#pragma once
// What the window and the day query need of any store of appointments: the occurrences of a
// range, and find, check, create, edit and delete by key. The schedule file is one source
// (ScheduleStore.h); a calendar folder is another. A source knows nothing of dialogs: the
// window asks the user first, then calls it, then tells what it has to say (its notices).

#include "Event.h"
#include "calendar/CivilDate.h"

#include <optional>
#include <string>
#include <vector>

// An appointment as the user typed it, before the source stores it.
struct AppointmentDraft {
    std::string title;   // UTF-8
    std::string body;    // UTF-8, lines separated by line feeds
    std::string notice;  // weeks of notice as text, "1" to "4"
    DateTriple date{};   // the day it goes on; year 0: the day it was given (an edit: where it is)
    std::string time{};  // a calendar's: "10:00" or "10:00-11:30" as typed; blank for the whole day
};

class AppointmentSource {
public:
    virtual ~AppointmentSource() = default;

    // What the keys of its appointments carry as their source.
    virtual const std::string& Id() const = 0;
    // The colour its appointments are shown in ("#RRGGBB"); empty: their kind's.
    virtual std::string Color() const { return {}; }
    // Whether its appointments keep a time of day (AppointmentDraft::time).
    virtual bool KeepsTimes() const { return false; }
    // The appointments of the days from..to, each day's in the source's order, after `out`'s.
    virtual void Occurrences(const DateTriple& from, const DateTriple& to, std::vector<Event>& out) const = 0;
    // The appointment of the key as it is now; none when the source no longer holds it.
    virtual std::optional<Event> Find(const EventKey& key) const = 0;

    // Why no new appointment can be made on the date now (a UTF-8 message), or nullptr.
    virtual const char* CannotCreate(const DateTriple& date) const = 0;
    // Why the draft cannot be stored for an appointment dated `date` (a UTF-8 message), or
    // nullptr.
    virtual const char* Check(const DateTriple& date, const AppointmentDraft& draft) const = 0;
    // Why the text typed into a field (UTF-8) cannot be held where it goes, naming the first
    // character it cannot hold (a UTF-8 message), or empty. `field` is the field's name, or
    // empty.
    virtual std::string CannotHold(std::string_view utf8, std::string_view field) const = 0;

    // A new appointment on the date; its key, or none when it was not made.
    virtual std::optional<EventKey> Create(const DateTriple& date, const AppointmentDraft& draft) = 0;
    // New texts for the appointment of the key; false when nothing was stored.
    virtual bool Edit(const EventKey& key, const AppointmentDraft& draft) = 0;
    // False when the source no longer holds it.
    virtual bool Delete(const EventKey& key) = 0;

    // Whether a change made here in this session can be undone: the last creation, edit or
    // deletion not undone yet, until the source is read again.
    virtual bool CanUndo() const = 0;
    // Undoes it as it was made undone, byte for byte in what the source stores, and stores that
    // as any change; false when nothing is left to undo.
    virtual bool Undo() = 0;

    // What the user must be told once (UTF-8); they are not given again.
    virtual std::vector<std::string> TakeNotices() = 0;
    // Reads what it stores again, as it is now; keys of unchanged appointments stay.
    virtual void Reload() = 0;
};

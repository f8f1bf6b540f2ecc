#pragma once
// One of the user's calendar folders as an appointment source: every VEVENT of its `.ics`
// files, read through libical, comes out as `Event` values on the local days it covers, a
// recurring one expanded only for the days asked. Each file's parsed calendar is kept, so an
// edit changes only what the dialog changed and keeps everything else of the file.

#include "definitions/AppointmentSource.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct icalcomponent_impl;
using icalcomponent = icalcomponent_impl;

// A folder as the settings name it.
struct FolderSettings {
    std::string path;              // the folder
    std::string name;              // the name to show; empty: the folder's `displayname`, else its file name
    bool writable = false;         // whether the calendar may write there
    bool newAppointments = false;  // new appointments go there (else to the schedule file)
    friend bool operator==(const FolderSettings&, const FolderSettings&) = default;
};

// The time field's text into span: blank (none: the whole day), "10:00" or "10:00-11:30" (an
// end before the start is refused); false when it is not one of these.
bool ParseTimeText(std::string_view text, std::optional<TimeSpan>& span);

class CalendarFolderSource final : public AppointmentSource {
public:
    // Reads the folder. A folder that is missing or cannot be read holds nothing and is told
    // once as a notice; one that is not the user's to write is read-only.
    explicit CalendarFolderSource(FolderSettings settings);
    ~CalendarFolderSource() override;
    CalendarFolderSource(const CalendarFolderSource&) = delete;
    CalendarFolderSource& operator=(const CalendarFolderSource&) = delete;

    // The folder's path, as the settings gave it.
    const std::string& Id() const override { return m_settings.path; }
    // The name to show (UTF-8).
    const std::string& Name() const { return m_name; }
    // The folder's `color` ("#RRGGBB"), empty when it gives none or none that is a colour.
    std::string Color() const override { return m_color; }
    bool KeepsTimes() const override { return true; }
    // Whether edits are written: the settings allow it and the folder is the user's to write.
    bool Writable() const { return m_writable; }

    void Occurrences(const DateTriple& from, const DateTriple& to, std::vector<Event>& out) const override;
    std::optional<Event> Find(const EventKey& key) const override;
    // The VEVENT an occurrence comes from as read (an override's own, else the master's), with
    // its VALARMs and every other property; nullptr when the folder no longer holds it. It
    // stays valid until the source is read again or changed.
    const icalcomponent* Component(const EventKey& key) const;
    // The events that occur within from..to as the folder holds them, for an export: for each
    // UID its VEVENTs (the master and every override) as iCalendar text, and before them each
    // VTIMEZONE they need, once, under its TZID.
    std::vector<std::pair<std::string, std::string>> Components(const DateTriple& from, const DateTriple& to) const;
    // Whether the folder holds an event of the UID.
    bool HoldsUid(std::string_view uid) const;
    // A calendar object of another's (its iCalendar text) as a new file, named by its UID when
    // that is safe; false when the folder is not written or the file could not be. The folder
    // is read again by the caller.
    bool AddObject(const std::string& uid, std::string_view text);
    // Whether an event of the folder is titled so (UTF-8).
    bool HoldsTitle(std::string_view title) const;
    // The start of the occurrence of the key (seconds since the epoch; an all-day one at its
    // local midnight), or -1 when there is none.
    std::time_t StartOf(const EventKey& key) const;

    // A calendar that is not written takes nothing.
    const char* CannotCreate(const DateTriple& date) const override;
    // A time field that is no time is refused.
    const char* Check(const DateTriple& date, const AppointmentDraft& draft) const override;
    // Anything UTF-8 holds is held.
    std::string CannotHold(std::string_view utf8, std::string_view field) const override;

    std::optional<EventKey> Create(const DateTriple& date, const AppointmentDraft& draft) override;
    bool Edit(const EventKey& key, const AppointmentDraft& draft) override;
    bool Delete(const EventKey& key) override;
    bool CanUndo() const override { return false; }
    bool Undo() override { return false; }

    // Files that could not be read (each named once), the folder itself when it cannot be
    // read or written, a change on disk that an edit did not overwrite.
    std::vector<std::string> TakeNotices() override;
    // Reads the folder again; files whose stat did not change keep what was read of them.
    void Reload() override;

    // What is read of a file, of a VEVENT, of an occurrence (FolderSource.cpp).
    struct File;
    struct Item;
    struct Occurrence;

private:
    void ReadMeta();
    void ReadFiles();
    void ReadFile(const std::string& name, std::unique_ptr<File>& kept);
    void Index();
    void Notice(std::string utf8);
    // Whether the file is as it was read (its stat as the etag).
    bool Unchanged(const File& file) const;
    // A new event of the draft with the UID, in a file of its own.
    std::optional<EventKey> Write(const DateTriple& date, const AppointmentDraft& draft, const std::string& uid);
    // Tells of a file that cannot be read, once for each state of the file.
    void NoticeFile(const std::string& name, const std::string& stat, std::string_view why);
    // The occurrences of a recurring item whose days meet first..last (day numbers).
    void Expand(const Item& item, std::int64_t first, std::int64_t last, std::vector<Occurrence>& out) const;
    void Collect(std::int64_t first, std::int64_t last, std::vector<Occurrence>& out) const;
    // The events of one day, in their order.
    void DayEvents(std::int64_t day, std::vector<Event>& out) const;
    Event EventOf(const Occurrence& occurrence, std::int64_t day) const;
    const Item* ItemOf(const EventKey& key, Occurrence* occurrence) const;

    FolderSettings m_settings;
    std::string m_name;
    std::string m_color;
    bool m_writable = false;
    std::map<std::string, std::unique_ptr<File>, std::less<>> m_files;  // by file name
    std::vector<Item> m_items;                                          // every VEVENT shown
    std::vector<int> m_byFirstDay;    // the single items that span a few days, by their first day
    std::vector<int> m_longOnes;      // the single items that span many days
    std::vector<int> m_recurring;     // the masters with a rule or dates
    std::int64_t m_longestShort = 0;  // days spanned by the longest of m_byFirstDay
    std::map<std::string, std::string, std::less<>> m_told;  // files told about, with their stat
    std::vector<std::string> m_notices;
    bool m_folderTold = false;
    mutable std::map<std::int64_t, std::vector<Event>> m_days;  // the events of the days asked last
};

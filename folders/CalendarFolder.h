#pragma once
// A calendar folder (vdir), as vdirsyncer, khal and todoman keep it: one calendar object per
// file `<name>.ics`, each replaced atomically, and beside them the optional files
// `displayname` and `color`. Written to hold a given set of objects: what is unchanged keeps
// its file as it was (bytes and modification time), so a sync moves only the difference.

#include <functional>
#include <set>
#include <string>
#include <string_view>

// Whether two iCalendar texts say the same: the same content lines in the same order, the
// DTSTAMP lines aside (the time an object was made, which every new run makes anew).
bool SameCalendarText(std::string_view a, std::string_view b);

enum class CalendarWrite { Unchanged, Written, Failed };

// Writes text to path atomically (WriteFileAtomically) unless the file there already holds the
// same (SameCalendarText). Failed: errno says why.
CalendarWrite WriteCalendarFile(const std::string& path, std::string_view text);

// What a writer did to the objects' files.
struct FolderCounts {
    int written = 0;
    int unchanged = 0;
    int removed = 0;
};

class CalendarFolderWriter {
public:
    explicit CalendarFolderWriter(std::string folder);

    // Makes the folder when it is missing (each missing folder on the way 0700) and notes the
    // files it holds.
    bool Open();
    // A metadata file (`displayname`, `color`) holding value, written when it holds another.
    bool PutMeta(std::string_view name, std::string_view value);
    // The file `name` (a plain file name, no "/", not hidden) holding the object's text, written
    // when what the file says differs.
    bool Put(std::string_view name, std::string_view text);
    // Removes the files that were there at Open, that `owned` accepts and that no Put named.
    bool RemoveOthers(const std::function<bool(std::string_view name)>& owned);

    const std::string& Folder() const { return m_folder; }
    const FolderCounts& Counts() const { return m_counts; }
    // After a failure: the file or folder, and errno.
    const std::string& FailedPath() const { return m_failedPath; }
    int Error() const { return m_error; }

private:
    bool Fail(std::string path, int error);

    std::string m_folder;                        // without a trailing "/"
    std::set<std::string, std::less<>> m_found;  // names there at Open and not put since
    FolderCounts m_counts;
    std::string m_failedPath;
    int m_error = 0;
};

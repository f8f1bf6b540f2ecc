/*
 * Brings a folder of calendar files to a given set of objects while leaving alone files that
 * already say the same. A writer is used in order: Open notes the names present, PutMeta and Put
 * strike theirs off that list, and RemoveOthers deletes from what remains. The list m_found
 * carries this state between the calls, so removing before all objects are put would delete files
 * still wanted.
 */
#include "folders/CalendarFolder.h"

#include "io/AtomicFile.h"
#include "io/PrivateFolder.h"
#include "io/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::string_view kStamp = "DTSTAMP";

// A DTSTAMP content line: its name, in any case, then its parameters or its value.
bool IsStampLine(std::string_view line)
{
    // The length test comes first, so the character after the name exists. That character must end
    // the name: DTSTAMPX: is another property.
    if (line.size() <= kStamp.size() || (line[kStamp.size()] != ':' && line[kStamp.size()] != ';'))
        return false;
    for (std::size_t i = 0; i < kStamp.size(); ++i) {
        // Clearing bit 0x20 turns an ASCII small letter into its capital: d (0x64) becomes D
        // (0x44).
        if ((line[i] & ~0x20) != kStamp[i])
            return false;
    }
    return true;
}

// The lines of an iCalendar text with their line ends, a DTSTAMP line and the lines that
// continue it (folded, beginning with a blank) left out.
class LinesBesideStamps {
public:
    explicit LinesBesideStamps(std::string_view text) : m_rest(text) {}

    // The next line; false at the end.
    bool Next(std::string_view& line)
    {
        while (!m_rest.empty()) {
            const std::size_t end = m_rest.find('\n');
            // Without a further line feed the count is npos, which takes the rest of the text.
            line = m_rest.substr(0, end == std::string_view::npos ? end : end + 1);
            m_rest.remove_prefix(line.size());
            const bool continued = line.front() == ' ' || line.front() == '\t';
            // A continuation line keeps the state of the line it continues, so a folded DTSTAMP
            // disappears whole and other folded lines stay whole.
            if (!continued)
                m_inStamp = IsStampLine(line);
            if (!m_inStamp)
                return true;
        }
        return false;
    }

private:
    std::string_view m_rest;
    bool m_inStamp = false;
};

// A name for a file of its own in the folder.
bool IsPlainName(std::string_view name)
{
    // The explicit length 2 makes the zero byte part of the searched set. The test for a leading
    // dot also keeps out "." and "..".
    return !name.empty() && name.front() != '.' && name.find_first_of(std::string_view("/\0", 2)) == name.npos;
}

}  // namespace

bool SameCalendarText(std::string_view a, std::string_view b)
{
    LinesBesideStamps first(a), second(b);
    for (;;) {
        std::string_view x, y;
        const bool more = first.Next(x);
        // One text ending before the other is a difference. Line ends are compared too, so CRLF
        // against LF counts as a change.
        if (more != second.Next(y))
            return false;
        if (!more)
            return true;
        if (x != y)
            return false;
    }
}

CalendarWrite WriteCalendarFile(const std::string& path, std::string_view text)
{
    std::string old;
    // A file that cannot be read counts as different and leads to a write.
    if (ReadRegularFile(path, old) && SameCalendarText(old, text))
        return CalendarWrite::Unchanged;
    return WriteFileAtomically(path, text) ? CalendarWrite::Written : CalendarWrite::Failed;
}

CalendarFolderWriter::CalendarFolderWriter(std::string folder) : m_folder(std::move(folder))
{
    // Stops at one character so that the root folder "/" does not become empty.
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
}

bool CalendarFolderWriter::Fail(std::string path, int error)
{
    m_failedPath = std::move(path);
    m_error = error;
    return false;
}

bool CalendarFolderWriter::Open()
{
    int error = 0;
    if (!MakeFolders(m_folder + "/", error))
        return Fail(m_folder, error);
    DIR* dir = opendir(m_folder.c_str());
    if (!dir)
        return Fail(m_folder, errno);
    m_found.clear();
    while (const dirent* entry = readdir(dir)) {
        struct stat st;
        // Links are not followed: a link to a folder is noted as an entry of its own, while a real
        // folder is left out and so never removed.
        if (IsPlainName(entry->d_name) && fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(st.st_mode))
            m_found.emplace(entry->d_name);
    }
    closedir(dir);
    return true;
}

bool CalendarFolderWriter::PutMeta(std::string_view name, std::string_view value)
{
    const std::string path = m_folder + "/" + std::string(name);
    if (!IsPlainName(name))
        return Fail(path, EINVAL);
    // Struck off before the write, so a file whose write fails is still not taken for a leftover
    // by RemoveOthers.
    if (const auto found = m_found.find(name); found != m_found.end())
        m_found.erase(found);
    std::string old;
    // Compared byte for byte, unlike the objects in Put, where DTSTAMP lines do not count.
    if (ReadRegularFile(path, old) && old == value)
        return true;
    return WriteFileAtomically(path, value) || Fail(path, errno);
}

bool CalendarFolderWriter::Put(std::string_view name, std::string_view text)
{
    const std::string path = m_folder + "/" + std::string(name);
    if (!IsPlainName(name))
        return Fail(path, EINVAL);
    if (const auto found = m_found.find(name); found != m_found.end())
        m_found.erase(found);
    switch (WriteCalendarFile(path, text)) {
    case CalendarWrite::Unchanged:
        ++m_counts.unchanged;
        return true;
    case CalendarWrite::Written:
        ++m_counts.written;
        return true;
    default:
        return Fail(path, errno);
    }
}

bool CalendarFolderWriter::RemoveOthers(const std::function<bool(std::string_view name)>& owned)
{
    for (auto it = m_found.begin(); it != m_found.end();) {
        if (!owned(*it)) {
            ++it;
            continue;
        }
        const std::string path = m_folder + "/" + *it;
        // A file already gone is as good as removed and is counted so. Another error stops here
        // with this name and the later ones still in m_found, so a repeated call takes up from
        // there.
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            return Fail(path, errno);
        ++m_counts.removed;
        it = m_found.erase(it);
    }
    if (m_counts.removed > 0) {
        // The removals reach the disk as the writes do.
        const int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The result does not depend on this step: a folder that cannot be opened still counts as
        // a success.
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
    return true;
}

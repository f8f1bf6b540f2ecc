// The archive beside the schedule file, where writes append the past entries, and the
// backups of a file read with a loss.

#include "ScheduleArchive.h"

#include "ScheduleEntry.h"
#include "io/AtomicFile.h"
#include "io/GrowingFileEncoding.h"

#include <algorithm>
#include <cerrno>

namespace {

// What an append reads of the archive's end.
constexpr std::size_t kArchiveLook = 65536;

// What an append writes first so that its entries read as entries after any end a crash may
// have cut: a line feed after an unfinished last line, "}" after a block left open. `tail` is
// the archive's end, from its start when `whole`.
std::string ArchiveJoint(std::string_view tail, bool whole)
{
    std::string joint;
    if (tail.empty())
        return joint;
    if (tail.back() != '\n' && tail.back() != '\r')
        joint += '\n';
    if (!whole) {
        const std::size_t end = tail.find_first_of("\r\n");  // the first line may be cut
        tail.remove_prefix(end == std::string_view::npos ? tail.size() : end + 1);
    }
    bool inBlock = false;
    for (std::size_t start = 0; start < tail.size();) {
        const char first = tail[start];
        if (inBlock ? first == '}' : first == '{')
            inBlock = !inBlock;
        const std::size_t end = tail.find_first_of("\r\n", start);
        start = end == std::string_view::npos ? tail.size() : end + 1;
    }
    if (inBlock)
        joint += "}\n";
    return joint;
}

}  // namespace

std::string SiblingPath(const char* path, const char* name)
{
    const std::string_view p = path;
    const std::size_t slash = p.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1)) + name;
}

bool AppendToArchive(const std::string& path, cp932::FileEncoding scheduleEncoding,
                     const std::function<std::string(cp932::FileEncoding)>& entries, int& error)
{
    AppendingFile archive;
    std::string bytes;
    if (archive.Open(path)) {
        if (archive.Size() == 0) {
            bytes = Encoded(ScheduleHeader(), scheduleEncoding, true) + entries(scheduleEncoding);
        } else {
            const long long tailStart = std::max(0LL, archive.Size() - static_cast<long long>(kArchiveLook));
            const std::string tail = archive.Read(tailStart, kArchiveLook);
            bytes =
                ArchiveJoint(tail, tailStart == 0) + entries(EncodingOfGrowingFile(archive).value_or(scheduleEncoding));
        }
        if (archive.Append(bytes))
            return true;
    }
    error = archive.Error();
    return false;
}

bool KeepBackup(const char* path, std::string& kept, ScheduleWriteFailure* failure)
{
    kept.clear();
    const std::string name = std::string(path) + kScheduleBackupSuffix;
    const CopyResult copy = CopyToFreeName(path, name, kept);
    if (copy == CopyResult::Copied)
        return true;
    if (failure) {
        using File = ScheduleWriteFailure::File;
        *failure = {copy == CopyResult::Existed ? File::BackupNamesTaken : File::Backup, name, errno};
    }
    kept.clear();
    return false;
}

/*
 * Replaces a file's contents through a temporary file. Links are resolved first, because renaming
 * onto a link would replace the link itself; the bytes are then flushed before the rename gives
 * them the target's name.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>  // mkstemp

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the part before the slash is empty, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write to path lands in: path, or the file its chain of symbolic links ends at.
bool ResolveTarget(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A name that does not exist also ends the chain, so a new file can be made.
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char buffer[PATH_MAX];
        ssize_t length = readlink(target.c_str(), buffer, sizeof buffer);
        // readlink cuts a long target silently, so a full buffer counts as failure.
        if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer))
            return false;
        std::string link(buffer, static_cast<std::size_t>(length));
        // A relative link counts from its own folder: "c" at "/a/b" gives "/a/c".
        target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
    }
    return false;  // a loop of links
}

mode_t ModeFor(const std::string& target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        return st.st_mode & 0777;
    // umask can be read only by setting it, so it is put back at once; 027 gives 0640.
    mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);  // the rename is done; this only hastens it to disk
        close(fd);
    }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    std::string target;
    if (path.empty() || !ResolveTarget(path, target))
        return false;
    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file with mode 0600, so the wanted bits are set explicitly.
    bool written = fchmod(fd, ModeFor(target)) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    // close can report a late write error, so it also decides success.
    if (close(fd) != 0)
        written = false;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

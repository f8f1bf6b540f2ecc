/*
 * Walks a path from "/" one name at a time, following symbolic links itself, and reports the first
 * folder or link whose owner or write permission breaks the rules. Checking and making share this
 * walk; making also creates the names that are missing. A descriptor holds the folder reached, and
 * each step is taken relative to it, so that a path renamed meanwhile does not swap the folder
 * already looked at. MakeFolders stands apart: it works on plain paths and looks at no owner or
 * permission of what exists.
 */
#include "PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>

namespace {

constexpr int kMaxLinks = 40;

// Empty when the path cannot be resolved; realpath allocates the result, which is why free is its
// deleter.
std::string RealPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Whether folder is path or lies above it.
bool OnTheWayTo(const std::string& folder, const std::string& path)
{
    return path == folder || folder == "/" ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// Empty parts are dropped, so "//a/b/" gives a and b. With atFront the parts go before the waiting
// names but keep their own order.
void Split(const std::string& path, std::deque<std::string>& names, bool atFront)
{
    std::deque<std::string> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    names.insert(atFront ? names.begin() : names.end(), parts.begin(), parts.end());
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Callers open the new folder relative to the old descriptor while building the argument, so
    // the old one is still open then and is closed only here.
    void Reset(int fd)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// O_PATH asks for no read permission on the folder, and O_NOFOLLOW makes the open fail when name
// has become a link since it was looked at.
int OpenFolderAt(int at, const char* name)
{
    return openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool OthersMayWrite(const struct stat& st)
{
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A folder above the one checked: the user's or root's, and written by no one else unless it
// is sticky.
FolderFault AboveFault(const struct stat& st, uid_t me)
{
    if (st.st_uid != me && st.st_uid != 0)
        return FolderFault::NotOwned;
    // The sticky bit lets users add names to a shared folder but not rename or remove those of
    // others.
    if (OthersMayWrite(st) && (st.st_mode & S_ISVTX) == 0)
        return FolderFault::OthersWrite;
    return FolderFault::None;
}

FolderCheck Fault(FolderFault fault, const std::string& at, bool above, uid_t owner = 0, int error = 0)
{
    FolderCheck check;
    check.fault = fault;
    check.folder = at;
    check.above = above;
    check.owner = owner;
    check.error = error;
    return check;
}

FolderCheck Walk(const std::string& folder, const std::string& home, bool make)
{
    const uid_t me = geteuid();
    std::deque<std::string> names;
    if (folder.empty() || folder.front() != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return Fault(FolderFault::Unreadable, folder, false, 0, errno);
        // The working folder's names go in first, so a relative path is walked from "/" and
        // checked like an absolute one.
        Split(cwd, names, false);
    }
    Split(folder, names, false);
    // Stays empty when no home is given or it cannot be resolved; then each folder passed through
    // on the way down is checked.
    const std::string realHome = home.empty() ? std::string() : RealPath(home);

    Descriptor current(OpenFolderAt(AT_FDCWD, "/"));
    std::string real = "/";  // where current lies
    if (current.Get() < 0)
        return Fault(FolderFault::Unreadable, real, false, 0, errno);
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            current.Reset(OpenFolderAt(current.Get(), ".."));
            // real holds no links, since they are resolved as they are met, so cutting its last
            // name matches what ".." opens; the parent of "/" is "/".
            real = Parent(real);
            if (current.Get() < 0)
                return Fault(FolderFault::Unreadable, real, true, 0, errno);
            continue;
        }
        const std::string child = Join(real, name);
        struct stat here;
        // The folder being left is judged, not the child. With the home /home/u, the steps to
        // /home and /home/u skip the check, while a step to /home/u/x checks /home/u and one to
        // /home/v checks /home.
        if (fstat(current.Get(), &here) != 0)
            return Fault(FolderFault::Unreadable, real, true, 0, errno);
        // The folders above the home are the system's; from the home down each one is checked.
        if (realHome.empty() || !OnTheWayTo(child, realHome)) {
            if (const FolderFault fault = AboveFault(here, me); fault != FolderFault::None)
                return Fault(fault, real, true, here.st_uid);
        }
        struct stat entry;
        bool made = false;
        if (fstatat(current.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            // This name is already off the queue, so an empty queue means child is the last one
            // and the fault is not above the folder asked for.
            if (errno != ENOENT || !make)
                return Fault(FolderFault::Unreadable, child, !names.empty(), 0, errno);
            // Whoever makes the name first, what is there is what is checked below.
            made = mkdirat(current.Get(), name.c_str(), 0700) == 0;
            if (!made && errno != EEXIST)
                return Fault(FolderFault::Unmade, child, !names.empty(), 0, errno);
            if (fstatat(current.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
                return Fault(FolderFault::Unreadable, child, !names.empty(), 0, errno);
        }
        if (S_ISLNK(entry.st_mode)) {
            // Where others may write, as in a sticky folder, anyone can place a link, so only the
            // user's or root's is followed. Elsewhere the link's owner does not matter.
            if (entry.st_uid != me && entry.st_uid != 0 && OthersMayWrite(here))
                return Fault(FolderFault::ForeignLink, child, true, entry.st_uid);
            char target[PATH_MAX];
            const ssize_t length = readlinkat(current.Get(), name.c_str(), target, sizeof target);
            // A target that fills the buffer may have been cut and is refused. The count of links
            // ends a loop of links that would otherwise refill the queue forever.
            if (++links > kMaxLinks || length <= 0 || length == static_cast<ssize_t>(sizeof target))
                return Fault(FolderFault::Unreadable, child, true, 0, links > kMaxLinks ? ELOOP : EINVAL);
            const std::string to(target, static_cast<std::size_t>(length));
            // With c still waiting, a link to "x/y" makes the queue x, y, c. A relative target
            // goes on from the folder that holds the link; an absolute one starts again at "/".
            Split(to, names, true);
            if (to.front() == '/') {
                current.Reset(OpenFolderAt(AT_FDCWD, "/"));
                real.assign(1, '/');
            }
            continue;
        }
        if (!S_ISDIR(entry.st_mode))
            return Fault(FolderFault::NotAFolder, child, !names.empty());
        // 0700 whatever the umask took; no one else can replace a name in a folder that passed.
        if (made && fchmodat(current.Get(), name.c_str(), 0700, 0) != 0)
            return Fault(FolderFault::Unmade, child, !names.empty(), 0, errno);
        current.Reset(OpenFolderAt(current.Get(), name.c_str()));
        if (current.Get() < 0)
            return Fault(FolderFault::Unreadable, child, !names.empty(), 0, errno);
        real = child;
    }
    // The last folder is held to a stricter rule than those above: root's ownership does not pass,
    // nor does the sticky bit excuse write permission for others. For the path "/" the loop never
    // steps down, and this is the only check.
    struct stat itself;
    if (fstat(current.Get(), &itself) != 0)
        return Fault(FolderFault::Unreadable, real, false, 0, errno);
    if (itself.st_uid != me)
        return Fault(FolderFault::NotOwned, real, false, itself.st_uid);
    if (OthersMayWrite(itself))
        return Fault(FolderFault::OthersWrite, real, false, itself.st_uid);
    return {};
}

}  // namespace

FolderCheck CheckPrivateFolder(const std::string& folder, const std::string& home)
{
    return Walk(folder, home, false);
}

FolderCheck MakePrivateFolder(const std::string& folder, const std::string& home)
{
    return Walk(folder, home, true);
}

bool MakeFolders(const std::string& folder, int& error)
{
    // Each part that ends before a "/" is made: "/a/b/" makes /a and /a/b, but "/a/b" makes only
    // /a and needs b to exist. Starting at 1 skips the root.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) == 0) {
            // Undoes what the umask took, only for a folder just made; an existing one keeps its
            // permission bits.
            chmod(part.c_str(), 0700);
        } else if (errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    struct stat st;
    // EEXIST above is also given for a plain file, so only this shows that a folder is there at
    // the end.
    error = stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return error == 0;
}

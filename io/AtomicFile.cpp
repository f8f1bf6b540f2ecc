#include "AtomicFile.h"

#include "RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>  // mkstemp
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kTemporaryMark = ".tavrine-";
constexpr std::string_view kTemporaryTemplate = "XXXXXX";
constexpr int kMaxCopyNumber = 9999;

std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write to path lands in: path, or the file its chain of symbolic links ends at.
bool ResolveTarget(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char buffer[PATH_MAX];
        ssize_t length = readlink(target.c_str(), buffer, sizeof buffer);
        if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer))
            return false;
        std::string link(buffer, static_cast<std::size_t>(length));
        target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
    }
    return false;  // a loop of links
}

// What a write may replace or add to: a regular file whose owner may write it, decided by the
// bits so that it holds for root too.
bool MayWrite(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0;
}

// The permission bits the new file gets: those of a file a write may replace, or the default
// for a file not there yet; false for anything else, which must not be replaced.
bool ModeFor(const std::string& target, mode_t& mode)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 0777;
        return MayWrite(st);
    }
    if (errno != ENOENT)
        return false;
    mode_t mask = umask(0);
    umask(mask);
    mode = 0644 & ~mask;
    return true;
}

// A new temporary file beside target, named so that nothing else matches: ".NAME.tavrine-XXXXXX".
int MakeTemporary(const std::string& target, std::string& temporary)
{
    temporary =
        FolderOf(target) + "/." + NameOf(target) + std::string(kTemporaryMark) + std::string(kTemporaryTemplate);
    return mkostemp(temporary.data(), O_CLOEXEC);
}

bool IsTemporaryOf(std::string_view entry, std::string_view name)
{
    const std::size_t stem = 1 + name.size() + kTemporaryMark.size();
    if (entry.size() != stem + kTemporaryTemplate.size() || entry.front() != '.' ||
        entry.substr(1, name.size()) != name || entry.substr(1 + name.size(), kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (char c : entry.substr(stem)) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum)
            return false;
    }
    return true;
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

bool CopyAll(int from, int to)
{
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(from, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteAll(to, {chunk, static_cast<std::size_t>(n)}))
            return false;
    }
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
    mode_t mode = 0;
    if (path.empty() || !ResolveTarget(path, target) || !ModeFor(target, mode))
        return false;
    std::string temporary;
    int fd = MakeTemporary(target, temporary);
    if (fd < 0)
        return false;
    bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0)
        written = false;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

AppendingFile::~AppendingFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool AppendingFile::Fail(int error)
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_error = error;
    return false;
}

bool AppendingFile::Open(const std::string& path)
{
    m_path = path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(EISDIR);
        if (!MayWrite(st))
            return Fail(S_ISREG(st.st_mode) ? EACCES : kNotARegularFile);
        m_fd = open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    } else if (errno != ENOENT) {
        return Fail(errno);
    } else {
        // O_EXCL makes nothing at the end of a link to nothing.
        m_fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd < 0 && errno == EEXIST)
            return Fail(ENOENT);
        m_created = m_fd >= 0;
    }
    if (m_fd < 0)
        return Fail(errno);
    // What was opened may not be what was looked at.
    if (fstat(m_fd, &st) != 0 || !MayWrite(st))
        return Fail(kNotARegularFile);
    m_size = st.st_size;
    return true;
}

std::string AppendingFile::Read(long long offset, std::size_t count) const
{
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (m_fd >= 0 && got < count) {
        const ssize_t n = pread(m_fd, bytes.data() + got, count - got, static_cast<off_t>(offset) + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool AppendingFile::Append(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    if (WriteAll(m_fd, bytes) && fsync(m_fd) == 0) {
        m_size += static_cast<long long>(bytes.size());
        if (m_created)
            SyncFolder(FolderOf(m_path));
        return true;
    }
    const int error = errno;
    if (m_created)
        unlink(m_path.c_str());
    else if (ftruncate(m_fd, static_cast<off_t>(m_size)) == 0)
        fsync(m_fd);
    return Fail(error);
}

namespace {

// Whether the regular files a and b hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    const int fa = OpenRegularFile(a.c_str()), fb = fa >= 0 ? OpenRegularFile(b.c_str()) : -1;
    bool same = fa >= 0 && fb >= 0;
    std::string ca(65536, '\0'), cb(65536, '\0');
    while (same) {
        const ssize_t na = read(fa, ca.data(), ca.size()),
                      nb = na > 0 ? read(fb, cb.data(), static_cast<std::size_t>(na)) : 0;
        if (na <= 0 || nb != na) {
            same = na == 0 && nb == 0;
            break;
        }
        same = std::memcmp(ca.data(), cb.data(), static_cast<std::size_t>(na)) == 0;
    }
    if (fa >= 0)
        close(fa);
    if (fb >= 0)
        close(fb);
    return same;
}

// Copies source to name, or to name + "2", "3", ... up to `last`, never replacing a file; the
// copy gets the source's permission bits and `addMode`. Where every name was taken, `taken`.
bool CopyToNewName(const std::string& source, const std::string& name, int last, mode_t addMode, std::string& used,
                   bool& taken)
{
    taken = false;
    const int from = OpenRegularFile(source.c_str());
    if (from < 0)
        return false;
    struct stat st;
    std::string temporary;
    const int to = fstat(from, &st) == 0 ? MakeTemporary(name, temporary) : -1;
    bool copied = to >= 0 && fchmod(to, (st.st_mode & 0777) | addMode) == 0 && CopyAll(from, to) && fsync(to) == 0;
    int error = copied ? 0 : errno;  // why no copy was made
    close(from);
    if (to >= 0 && close(to) != 0 && copied) {
        copied = false;
        error = errno;
    }
    if (to < 0) {
        errno = error;
        return false;
    }
    // A hard link takes a name only when it is free, and the temporary name goes again; where
    // the file system has no hard links, a rename that never replaces does the same.
    bool linked = false;
    for (int number = 1; copied && !linked && number <= last; ++number) {
        used = number == 1 ? name : name + std::to_string(number);
        if (link(temporary.c_str(), used.c_str()) == 0 ||
            (errno != EEXIST && renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, used.c_str(), RENAME_NOREPLACE) == 0))
            linked = true;
        else if (errno != EEXIST) {
            error = errno;
            break;
        } else
            taken = number == last;
    }
    unlink(temporary.c_str());  // gone already after a rename
    errno = error;
    if (linked)
        SyncFolder(FolderOf(name));
    return linked;
}

}  // namespace

CopyResult CopyToFreeName(const std::string& source, const std::string& name, std::string& used)
{
    for (int number = 1; number <= kMaxCopyNumber; ++number) {
        used = number == 1 ? name : name + std::to_string(number);
        if (SameBytes(source, used))
            return CopyResult::Copied;
    }
    bool taken = false;
    if (CopyToNewName(source, name, kMaxCopyNumber, 0, used, taken))
        return CopyResult::Copied;
    return taken ? CopyResult::Existed : CopyResult::Failed;
}

CopyResult CopyFileIfMissing(const std::string& source, const std::string& name)
{
    struct stat st;
    if (lstat(name.c_str(), &st) == 0)
        return CopyResult::Existed;
    std::string used;
    bool taken = false;
    if (CopyToNewName(source, name, 1, S_IRUSR | S_IWUSR, used, taken))
        return CopyResult::Copied;
    return taken ? CopyResult::Existed : CopyResult::Failed;
}

void RemoveLeftoverTemporaries(const std::string& path)
{
    std::string target;
    if (!ResolveTarget(path, target))
        return;
    const std::string folder = FolderOf(target), name = NameOf(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (IsTemporaryOf(entry->d_name, name))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

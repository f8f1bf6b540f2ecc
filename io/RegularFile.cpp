/*
 * Opens and reads regular files whole. The reader gets its descriptor from the opener, which has
 * already turned away pipes, devices and folders.
 */
#include "RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const char* path)
{
    // Non-blocking, so a named pipe opens at once; the flag is cleared for the reads.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    const int flags = fcntl(fd, F_GETFL);
    // The check is made on the open descriptor, so it holds for what was opened even if the path
    // is renamed meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ReadRegularFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int fd = OpenRegularFile(path.c_str());
    if (fd < 0)
        return false;
    char chunk[65536];
    ssize_t n = 0;
    // An interrupted read is tried again; zero means the end of the file.
    while ((n = read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    // After a read error n is still -1, so the result is false while bytes keeps what came before
    // it.
    return n == 0;
}

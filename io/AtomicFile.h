#pragma once
// Writing files so that a failed write never leaves them cut short: replacing one in one step,
// adding to the end of one that only grows, copying one to a name never used.

#include <string>
#include <string_view>

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path.
// A symbolic link at path is followed; its target is replaced only when it is a regular file
// whose permission bits let its owner write it (whoever runs the program, root too), and it
// is created when it does not exist. The new file keeps the old one's permission bits; a new
// file gets 0644 less the umask. On failure the temporary file is removed, the old file stays
// as it was, and the result is false.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Why a file was not written, besides an errno value: it is no regular file.
inline constexpr int kNotARegularFile = -1;

// A file that only grows at its end (the archive of past appointments): what it holds is
// never read whole nor rewritten.
class AppendingFile {
public:
    AppendingFile() = default;
    ~AppendingFile();
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    // Opens path for adding to its end when it is a regular file whose permission bits let
    // its owner write it (a symbolic link followed; whoever runs the program, root too), or
    // creates it (0644 less the umask) when nothing is at the name; a link to nothing, a
    // folder, a device or a named pipe is never written. False with Error() set otherwise.
    bool Open(const std::string& path);
    long long Size() const { return m_size; }
    // The open file, for looking at it (fstat); -1 when none is open.
    int Descriptor() const { return m_fd; }
    // Up to count bytes from offset; fewer at the end of the file or on a failed read.
    std::string Read(long long offset, std::size_t count) const;
    // Writes bytes at the end and flushes them to disk. On failure the file is cut back to
    // what it held (a file Open made is removed) and Error() says why.
    bool Append(std::string_view bytes);
    // errno of the failure, or kNotARegularFile.
    int Error() const { return m_error; }

private:
    bool Fail(int error);

    std::string m_path;
    int m_fd = -1;
    bool m_created = false;
    long long m_size = 0;
    int m_error = 0;
};

enum class CopyResult { Copied, Existed, Failed };

// Copies the regular file source to name, or when that exists to name + "2", "3", ... up to
// name + "9999"; an existing file is never replaced, and where one of them already holds the
// same bytes no copy is made. The name used (or found) goes to `used`. Existed when every name
// is taken by other contents; Failed (errno set) when no copy could be made.
CopyResult CopyToFreeName(const std::string& source, const std::string& name, std::string& used);

// Copies the regular file source to name only when no file of that name exists (a race with
// another copy included); the copy is readable and writable by its owner.
CopyResult CopyFileIfMissing(const std::string& source, const std::string& name);

// Removes the temporary files that writes to path left behind when they were killed; only
// names of the form ".NAME.tavrine-XXXXXX" beside path's target match.
void RemoveLeftoverTemporaries(const std::string& path);

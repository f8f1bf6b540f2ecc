#pragma once
// Replacing a file in one step, so that a failed write never leaves it cut short.

#include <string>
#include <string_view>

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path.
// A symbolic link at path is followed; its target is replaced only when it is a regular file
// whose permission bits let its owner write it (whoever runs the program, root too), and it
// is created when it does not exist. The new file keeps the old one's permission bits; a new
// file gets 0644 less the umask. On failure the temporary file is removed, the old file stays
// as it was, and the result is false.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same write with the old contents in front of bytes; a file that does not exist yet, or
// is empty, starts with header instead. An old file that does not end its last line gets a
// line feed first.
bool AppendFileAtomically(const std::string& path, std::string_view header, std::string_view bytes);

// Copies the regular file source to name, or when that exists to name + "2", "3", ...; an
// existing file is never replaced. The name used goes to `used`; false when no copy was made.
bool CopyToFreeName(const std::string& source, const std::string& name, std::string& used);

enum class CopyResult { Copied, Existed, Failed };
// Copies the regular file source to name only when no file of that name exists (a race with
// another copy included); the copy is readable and writable by its owner.
CopyResult CopyFileIfMissing(const std::string& source, const std::string& name);

// Removes the temporary files that writes to path left behind when they were killed; only
// names of the form ".NAME.tavrine-XXXXXX" beside path's target match.
void RemoveLeftoverTemporaries(const std::string& path);

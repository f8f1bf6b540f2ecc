#pragma once
// Replacing a file in one step, so that a failed write never leaves it cut short.

#include <string>
#include <string_view>

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path.
// The old file's permission bits are kept; a new file gets 0644 less the umask. A symbolic
// link at path is followed and its target replaced. On failure the temporary file is removed,
// the old file stays as it was, and the result is false.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

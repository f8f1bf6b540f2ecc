#pragma once
// The encoding of a file that only grows (the archive of past appointments), decided as the
// definition files' reader decides it, from all of its bytes: a byte-order mark, or valid UTF-8
// that holds a multi-byte character, is UTF-8; any other byte above ASCII makes it CP932.
// The file is read once, in constant memory. What was seen is remembered with the file's
// identity, size, time of last change and the bytes at its start and end: the same file
// unchanged is not read again, and one that only grew since is read from where the last look
// ended; anything else is read again from its start.

#include "AtomicFile.h"
#include "Cp932.h"

#include <optional>

// nullopt when the file holds no byte above ASCII and no byte-order mark: it reads the same
// in either encoding.
std::optional<cp932::FileEncoding> EncodingOfGrowingFile(const AppendingFile& file);

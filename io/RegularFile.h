#pragma once
// Opening a file for reading only when it is a regular file, without ever blocking.

#include <string>

// A descriptor for reading path (symbolic links followed), or -1 when it cannot be opened or
// is not a regular file (a folder, a named pipe, a device). A named pipe without a writer does
// not block the open.
int OpenRegularFile(const char* path);

// The whole contents of a regular file; false when it cannot be opened or read.
bool ReadRegularFile(const std::string& path, std::string& bytes);

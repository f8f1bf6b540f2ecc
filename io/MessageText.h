#pragma once
// What the system gives a message of the calendar: its words for an errno value and a path.

#include <string>

// strerror(error) in CP932; "error N" when it has no CP932 form.
std::string SystemErrorText(int error);

// A path (bytes of the file system, read as UTF-8) in CP932; "?" when it has no CP932 form.
std::string PathText(const std::string& path);

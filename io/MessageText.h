#pragma once
// What the system gives a message of the calendar: its words for an errno value and a path.

#include <string>

// strerror(error) as UTF-8.
std::string SystemErrorText(int error);

// A path (bytes of the file system) as UTF-8, a byte that is no part of a character as U+FFFD.
std::string PathText(const std::string& path);

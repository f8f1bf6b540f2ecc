#pragma once
// What the system gives a message of the calendar: its words for an errno value and a path.

#include <string>
#include <string_view>

// strerror(error) in CP932; "error N" when it has no CP932 form.
std::string SystemErrorText(int error);

// A path (bytes of the file system, read as UTF-8) in CP932; "?" when it has no CP932 form.
std::string PathText(const std::string& path);

// Why CP932 cannot hold UTF-8 text typed into a field: the field's name (when it has one), the
// first character it cannot hold and its code point, as a UTF-8 message; empty when it holds
// all of it.
std::string Cp932RefusalText(std::string_view utf8, std::string_view field);

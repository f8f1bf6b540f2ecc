#pragma once
// Text on its way to a terminal: control characters from a file or a command line cannot
// break a line, move the cursor or change colours there.

#include <string>
#include <string_view>

// Bytes with each control character (below 0x20, DEL, and the C1 characters U+0080..U+009F)
// written as an escape: \n, \t, \r, \x1b, \u009b; a byte that is no part of a UTF-8
// character is written as \xNN.
std::string EscapeControls(std::string_view text);

// The same text with each control character, and each byte that is no part of a UTF-8
// character, shown as "?".
std::string ReplaceControls(std::string_view text);

#pragma once
// Text on its way to a terminal: control characters from a file or a command line cannot
// break a line, move the cursor or change colours there.

#include <string>
#include <string_view>

// Bytes (UTF-8 as far as they are) with each control character (below 0x20, DEL, and the
// C1 characters U+0080..U+009F) written as an escape: \n, \t, \r, \x1b, \u009b.
std::string EscapeControls(std::string_view text);

// The same text with each control character shown as "?".
std::string ReplaceControls(std::string_view text);

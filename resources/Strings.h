#pragma once
// The string table: the prompts and tooltips of the toolbar buttons.

#include <string_view>

// The text of a string id ("" when there is none). Command strings are "prompt\ntooltip".
std::string_view StringResource(int id);

// The tooltip part of a command string: the text after the line break, or "" without one.
std::string_view TooltipOf(int id);

#pragma once
// printf-style formatting into a string, for the formats of the view. Numbers are
// integers only, so the locale never changes a text.

#include <cstdio>
#include <string>
#include <type_traits>

template <typename... Args>
std::string FormatText(const char* format, Args... args)
{
    static_assert((!std::is_floating_point_v<Args> && ...), "format decimals with to_chars");
    static_assert((!std::is_class_v<Args> && ...), "pass a string's c_str()");
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

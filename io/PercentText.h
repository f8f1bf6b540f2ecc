#pragma once
// Text in a line of a settings-like file: "%", the blank, control characters and every byte
// past ASCII as "%XX", so that a field holds no tab or line end and reads the same whatever
// the file's encoding.

#include <string>
#include <string_view>

std::string PercentEscaped(std::string_view text);
// Back; a "%" not followed by two hexadecimal digits stands for itself.
std::string PercentUnescaped(std::string_view text);

#pragma once
// The names of the principal moon phases, written once: the date expressions read them as day
// keywords, the information panel and the iCalendar export print them.

#include <string_view>

// By phase code / 90 (MoonPhaseOfDay's 0, 90, 180, 270).
inline constexpr std::string_view kMoonPhaseNames[] = {
    "新月",
    "上弦",
    "満月",
    "下弦",
};

// The name of a principal phase code; empty for -1 or any other value.
constexpr std::string_view MoonPhaseName(int phase)
{
    return phase >= 0 && phase < 360 && phase % 90 == 0 ? kMoonPhaseNames[phase / 90] : std::string_view{};
}

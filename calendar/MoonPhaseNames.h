#pragma once
// The names of the principal moon phases, written once: the date expressions read them as day
// keywords, the information panel and the iCalendar export print them.

#include "io/Cp932.h"

#include <string_view>

// By phase code / 90 (MoonPhaseOfDay's 0, 90, 180, 270).
inline constexpr Cp932Literal<7> kMoonPhaseNames[] = {
    Cp932Literal{"新月"},
    Cp932Literal{"上弦"},
    Cp932Literal{"満月"},
    Cp932Literal{"下弦"},
};

// The CP932 name of a principal phase code; empty for -1 or any other value.
constexpr std::string_view MoonPhaseName(int phase)
{
    return phase >= 0 && phase < 360 && phase % 90 == 0 ? kMoonPhaseNames[phase / 90].view() : std::string_view{};
}

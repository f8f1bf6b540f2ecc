#pragma once
// A date as "Y-M-D" without padding, for messages and expectations.

#include "calendar/CivilDate.h"

#include <string>

inline std::string DateText(const DateTriple& d)
{
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

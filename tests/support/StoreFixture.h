#pragma once
// A store with one year computed, as the day query leaves it; rules are evaluated from a
// displayed date of that year.

#include "definitions/CalendarStore.h"

#include <memory>

inline std::unique_ptr<CCalendar> StoreOfYear(int year)
{
    auto cal = std::make_unique<CCalendar>();
    cal->BuildYear(year);
    return cal;
}

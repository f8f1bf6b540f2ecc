#pragma once
// A store with one year computed and a displayed day, as the document leaves it.

#include "definitions/CalendarStore.h"

#include <memory>

inline std::unique_ptr<CCalendar> StoreShowing(int year, int month, int day)
{
    auto cal = std::make_unique<CCalendar>();
    cal->BuildYear(year);
    cal->m_month = month;
    cal->m_day = day;
    return cal;
}

#pragma once
// ICU's Korean lunisolar calendar (which reckons modern years in UTC+9, as we do), read at
// noon JST of a day: the conversion the benchmarks set beside the engine's.
#include "calendar/YearTables.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Milliseconds since 1970 of noon JST of the day.
inline double NoonJst(const DateTriple& d)
{
    return (JulianDay(d.year, d.month, d.day) - 2440587.5) * 86400000.0 + 3 * 3600000.0;
}

inline std::unique_ptr<icu::Calendar> IcuCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("Asia/Tokyo"),
                                                                          icu::Locale("ko_KR@calendar=dangi"), status));
    if (U_FAILURE(status) || !calendar) {
        std::fprintf(stderr, "ICU calendar: %s\n", u_errorName(status));
        std::exit(1);
    }
    return calendar;
}

inline OldDate IcuConvert(icu::Calendar& calendar, double millis)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(millis, status);
    const int month = calendar.get(UCAL_MONTH, status) + 1;
    const int day = calendar.get(UCAL_DATE, status);
    const bool leap = calendar.get(UCAL_IS_LEAP_MONTH, status) != 0;
    return {leap ? -month : month, day};
}

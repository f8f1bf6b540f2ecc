#pragma once
// The clock of the programs a test starts: the local time TAVRINE_TEST_CLOCK names
// ("YYYY-MM-DD HH:MM:SS", as scripts/date-sweep sets it), or the test's own default. Each
// program's clock starts there and runs on (libfaketime).

#include "calendar/CivilDate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

inline constexpr const char* kDefaultTestClock = "2026-12-18 12:00:00";

inline std::string TestClock()
{
    const char* clock = std::getenv("TAVRINE_TEST_CLOCK");
    return clock && *clock ? clock : kDefaultTestClock;
}

// The day a clock starts on.
inline DateTriple TestToday(const std::string& clock = TestClock())
{
    DateTriple day{};
    if (clock.size() != 19 || std::sscanf(clock.c_str(), "%d-%d-%d", &day.year, &day.month, &day.day) != 3 ||
        !IsValidDate(day))
        throw std::runtime_error("TAVRINE_TEST_CLOCK is not YYYY-MM-DD HH:MM:SS: " + clock);
    return day;
}

// The test clock, moved where it must be to leave `room` days between its day and the calendar's
// first and last days, for tests whose appointments lie that far around today; the time of day
// stays.
inline std::string TestClockWithRoom(int room)
{
    const DateTriple day = TestToday();
    const std::int64_t first = DayNumber(kFirstCalendarYear, 1, 1) + room;
    const std::int64_t last = DayNumber(kLastCalendarYear, 12, 31) - room;
    const std::int64_t number = std::clamp(DayNumber(day), first, last);
    if (number == DayNumber(day))
        return TestClock();
    const DateTriple moved = AddDays(day, static_cast<int>(number - DayNumber(day)));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", moved.year, moved.month, moved.day);
    return text + TestClock().substr(10);
}

// "NAME=value" entries that start a program's clock at the test clock; libfaketime comes before
// the sanitizers' runtime in a sanitizer build, which they are told to allow.
inline std::vector<std::string> TestClockEnvironment(const char* faketimeLibrary,
                                                     const std::string& clock = TestClock())
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("LD_PRELOAD=") + faketimeLibrary, "FAKETIME=@" + clock,
            "FAKETIME_DONT_FAKE_MONOTONIC=1",  // Qt's timers keep running
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
}

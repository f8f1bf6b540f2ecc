// The date-expression parser and evaluator over arbitrary bytes, years and displayed days.
// Input: two bytes of year, a month byte, a day byte, then the expression.

#include "FuzzSupport.h"

#include "calendar/CivilDate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TheHost();

    fuzz::Input input(data, size);
    const int year = 1600 + input.Number(1400);
    const int month = 1 + input.Byte() % 12;
    const int day = 1 + input.Byte() % DaysInMonth(year, month);

    DayEntry entry;
    CCalendar::ResetDayEntry(entry);
    entry.name = "fuzz";
    entry.expression = std::string(input.Rest()).substr(0, kTextSize - 1);
    ParseDateRule(entry.expression.c_str(), entry.rule);
    try {
        EvaluateDateRule(fuzz::TablesOf(year), {year, month, day}, entry);
    } catch (const fuzz::Fatal&) {
        // a malformed expression, reported as the calendar reports it
    }
    return 0;
}

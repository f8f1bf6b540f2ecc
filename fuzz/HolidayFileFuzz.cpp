// The holiday file reader over arbitrary file contents, then its rules and the substitute and
// in-between days in a year of each kind.

#include "FuzzSupport.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TheHost();
    const std::string path = fuzz::WriteScratchFile("holidays.Def", {reinterpret_cast<const char*>(data), size});
    // One store for every input: each reader resets what it fills.
    static const auto calendar = std::make_unique<CCalendar>();
    CCalendar& c = *calendar;
    try {
        c.ReadHolidayFile(path.c_str());
    } catch (const fuzz::Fatal&) {
        return 0;  // a line the reader cannot take
    }
    if (c.m_holidayCount < 0 || c.m_holidayCount > kTableCapacity)
        fuzz::Violated("holiday count out of the table");

    // Before substitute days, with in-between days, and with the repeated substitute rule.
    const DateTriple shown[] = {{1972, 5, 3}, {1990, 9, 22}, {2009, 6, 15}};
    for (const DateTriple& d : shown) {
        try {
            fuzz::ShowDate(c, d.year, d.month, d.day);
        } catch (const fuzz::Fatal&) {
            return 0;  // a malformed rule
        }
        if (c.m_extraHolidayCount < 0 || c.m_extraHolidayCount > kExtraHolidayCapacity)
            fuzz::Violated("extra holiday count out of the table");
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                c.FindHoliday(month, day);
                c.FindExtraHoliday(month, day);
            }
        }
    }
    return 0;
}

// The almanac-day file reader over arbitrary file contents, then its rules for a year.

#include "FuzzSupport.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TheHost();
    const std::string path = fuzz::WriteScratchFile("almanac.Def", {reinterpret_cast<const char*>(data), size});
    // One store for every input: each reader resets what it fills.
    static const auto calendar = std::make_unique<CCalendar>();
    CCalendar& c = *calendar;
    try {
        c.ReadAlmanacFile(path.c_str());
    } catch (const fuzz::Fatal&) {
        return 0;  // a line the reader cannot take
    }
    if (c.m_almanacCount < 0 || c.m_almanacCount > kTableCapacity)
        fuzz::Violated("almanac count out of the table");
    try {
        fuzz::ShowDate(c, 2009, 6, 15);
    } catch (const fuzz::Fatal&) {
        // a malformed rule
    }
    return 0;
}

// The era file reader over arbitrary file contents, then the era lookups.

#include "FuzzSupport.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TheHost();
    const std::string path = fuzz::WriteScratchFile("元号.Def", {reinterpret_cast<const char*>(data), size});
    // One store for every input: each reader resets what it fills.
    static const auto calendar = std::make_unique<CCalendar>();
    CCalendar& c = *calendar;
    try {
        c.ReadEraFile(path.c_str());
    } catch (const fuzz::Fatal&) {
        return 0;  // a line the reader cannot take
    }
    if (c.m_eraLast < -1 || c.m_eraLast >= kTableCapacity)
        fuzz::Violated("era count out of the table");

    const DateTriple dates[] = {{1600, 1, 1}, {1868, 1, 25}, {2009, 6, 15}, {2999, 12, 31}};
    for (const DateTriple& d : dates) {
        const int era = c.FindEra(d.year, d.month, d.day);
        if (c.m_eraLast >= 0 && (era < 0 || era > c.m_eraLast))
            fuzz::Violated("FindEra outside the table");
        c.EraStartYear(era);
    }
    c.EraToWesternYear(c.m_eraLast >= 0 ? c.m_eraNames[0].c_str() : "", 1);
    c.EraToWesternYear("", 0x7fffffff);
    c.EraToWesternYear("", -0x7fffffff);
    return 0;
}

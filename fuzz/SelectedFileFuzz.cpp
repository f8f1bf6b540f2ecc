// The selected-day file reader over arbitrary file contents, then its rules on the days of a
// few weeks.

#include "FuzzSupport.h"

#include "definitions/DayQuery.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TheHost();
    const std::string path = fuzz::WriteScratchFile("selected.Def", {reinterpret_cast<const char*>(data), size});
    // One store for every input: the reader resets what it fills.
    static const auto calendar = std::make_unique<CCalendar>();
    static const auto query = std::make_unique<DayQuery>(*calendar);
    CCalendar& c = *calendar;
    try {
        c.ReadSelectedDayFile(path.c_str());
    } catch (const fuzz::Fatal&) {
        c.m_selectedDayCount = 0;
        return 0;  // a line that is not a rule
    }
    if (c.m_selectedDayCount < 0 || c.m_selectedDayCount > kTableCapacity)
        fuzz::Violated("selected-day count out of the table");
    for (int i = 0; i < c.m_selectedDayCount; ++i) {
        if (c.m_selectedDays[i].first < 0 || c.m_selectedDays[i].first > i)
            fuzz::Violated("a rule's name refers to a later rule");
    }
    // A leap month (閏2月 of 2023) and the turn of a year.
    for (const DateTriple from : {DateTriple{2023, 3, 20}, DateTriple{2023, 12, 25}}) {
        for (int day = 0; day < 14; ++day) {
            const DateTriple d = AddDays(from, day);
            for (const Event& e : query->Facts(d, d).events) {
                if (e.kind == KindSelectedDay && (e.index < 0 || e.index >= c.m_selectedDayCount))
                    fuzz::Violated("a selected day outside the table");
            }
        }
    }
    return 0;
}

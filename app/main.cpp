// The window is not built yet; until it is, this shows what the engine computes for today.
#include "calendar/Cp932.h"
#include "calendar/EngineHost.h"
#include "definitions/Calendar.h"

#include <cstdio>
#include <memory>

int main()
{
    LocalDate today;
    if (!Host().LocalToday(today)) {
        std::fprintf(stderr, "tavrine: the local clock cannot be read\n");
        return 1;
    }
    auto calendar = std::make_unique<CCalendar>();
    calendar->m_year = today.year;
    calendar->BuildSolarTerms(today.year);
    calendar->BuildNewMoons(today.year);
    calendar->NumberLunarMonths();
    calendar->ConvertToOldDate(today.year, today.month, today.day);
    std::printf("Tavrine: the window is not built yet.\n");
    std::printf("%04d-%02d-%02d: old calendar %s%d/%d, moon age %.1f\n", today.year, today.month,
                today.day, calendar->m_oldMonth < 0 ? "leap " : "",
                calendar->m_oldMonth < 0 ? -calendar->m_oldMonth : calendar->m_oldMonth,
                calendar->m_oldDay, calendar->MoonAgeOfDay(today.year, today.month, today.day));
    return 0;
}

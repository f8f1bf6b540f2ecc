#include "YearIndex.h"

int YearIndex::KeyOf(const DayEntry& e)
{
    if (e.lunar == 1)
        return e.month >= -12 && e.month <= 12 && e.day >= 0 && e.day < kDaySlots
                   ? kSolarKeys + Slot(e.month + 12, e.day)
                   : -1;
    // A date's day is 1 .. 31 and its month 1 .. 12; month 0 is any month.
    return e.month >= 0 && e.month <= 12 && e.day >= 1 && e.day < kDaySlots ? Slot(e.month, e.day) : -1;
}

void YearIndex::Build(const CCalendar& c)
{
    // Only a day some entry names can find one.
    m_holidays.fill(-1);
    m_extraHolidays.fill(-1);
    const auto real = [](const DayEntry& e) { return e.month >= 1 && e.month <= 12 && e.day >= 1 && e.day < kDaySlots; };
    for (int i = 0; i < c.m_holidayCount; ++i) {
        if (const DayEntry& e = c.m_holidays[i]; real(e))
            m_holidays[Slot(e.month, e.day)] = static_cast<std::int16_t>(c.FindHoliday(e.month, e.day));
    }
    for (int i = 0; i < c.m_extraHolidayCount; ++i) {
        if (const DayEntry& e = c.m_extraHolidays[i]; real(e))
            m_extraHolidays[Slot(e.month, e.day)] = static_cast<std::int16_t>(c.FindExtraHoliday(e.month, e.day));
    }

    // Counted, then placed in table order.
    m_start.fill(0);
    for (int i = 0; i < c.m_almanacCount; ++i) {
        if (const int key = KeyOf(c.m_almanacDays[i]); key >= 0)
            ++m_start[static_cast<std::size_t>(key) + 1];
    }
    for (int k = 0; k < kKeys; ++k)
        m_start[static_cast<std::size_t>(k) + 1] += m_start[static_cast<std::size_t>(k)];
    m_almanac.assign(static_cast<std::size_t>(m_start[kKeys]), 0);
    std::array<int, kKeys> placed{};
    for (int i = 0; i < c.m_almanacCount; ++i) {
        if (const int key = KeyOf(c.m_almanacDays[i]); key >= 0) {
            const auto k = static_cast<std::size_t>(key);
            m_almanac[static_cast<std::size_t>(m_start[k] + placed[k]++)] = i;
        }
    }
}

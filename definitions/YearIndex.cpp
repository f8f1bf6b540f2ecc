#include "YearIndex.h"

#include <bit>

int YearIndex::KeyOf(const DayEntry& e)
{
    if (e.lunar == 1)
        return LunarKey(e.month, e.day);
    // A date's day is 1 .. 31 and its month 1 .. 12; month 0 is any month.
    return e.month >= 0 && e.month <= 12 && e.day >= 1 && e.day < kDaySlots ? Slot(e.month, e.day) : -1;
}

void YearIndex::Build(const CCalendar& c)
{
    for (int month = 0; month < kSolarMonthCount; ++month)
        m_monthStarts[static_cast<std::size_t>(month)] = DayNumber(c.m_solarTermDates.At(2 * month));

    // Only a day some entry names can find one.
    m_holidays.fill(-1);
    m_extraHolidays.fill(-1);
    const auto real = [](const DayEntry& e) {
        return e.month >= 1 && e.month <= 12 && e.day >= 1 && e.day < kDaySlots;
    };
    for (int i = 0; i < c.m_holidayCount; ++i) {
        if (const DayEntry& e = c.m_holidays[i]; real(e))
            m_holidays[Slot(e.month, e.day)] = static_cast<std::int16_t>(c.FindHoliday(e.month, e.day));
    }
    for (int i = 0; i < c.m_extraHolidayCount; ++i) {
        if (const DayEntry& e = c.m_extraHolidays[i]; real(e))
            m_extraHolidays[Slot(e.month, e.day)] = static_cast<std::int16_t>(c.FindExtraHoliday(e.month, e.day));
    }

    m_almanac.Build([&](auto add) {
        for (int i = 0; i < c.m_almanacCount; ++i) {
            if (const int key = KeyOf(c.m_almanacDays[i]); key >= 0)
                add(key, i);
        }
    });
    // A rule's masks hold its keys: a bit for each sign of each solar month, for each day of
    // each old month.
    m_selected.Build([&](auto add) {
        for (int i = 0; i < c.m_selectedDayCount; ++i) {
            const SelectedDayRule& rule = c.m_selectedDays[i];
            for (int month = 0; month < 12; ++month) {
                for (std::uint64_t signs = rule.inSolarMonth[month] & ((std::uint64_t{1} << 60) - 1); signs != 0;
                     signs &= signs - 1)
                    add(month * 60 + std::countr_zero(signs), i);
                for (std::uint32_t days = rule.oldDays[month]; days != 0; days &= days - 1)
                    add(kSignKeys + Slot(month, std::countr_zero(days)), i);
            }
        }
    });
}

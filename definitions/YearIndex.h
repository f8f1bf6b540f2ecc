#pragma once
// The computed year's holiday and almanac rules by the day they fall on, so that a day's
// events are found without going through the tables. Rebuilt whenever the rules are
// evaluated for another year.

#include "CalendarStore.h"

#include <array>
#include <cstdint>
#include <vector>

class YearIndex {
public:
    // The store's rules as evaluated for its computed year.
    void Build(const CCalendar& c);

    // FindHoliday and FindExtraHoliday of the date's month and day.
    int Holiday(const DateTriple& date) const { return m_holidays[Slot(date.month, date.day)]; }
    int ExtraHoliday(const DateTriple& date) const { return m_extraHolidays[Slot(date.month, date.day)]; }

    // The almanac entries that fall on the day (its date or its old date), in table order.
    template <class Visit>
    void ForAlmanacDays(const DateTriple& date, const OldDate& old, Visit visit) const;

private:
    static constexpr int kDaySlots = 32;
    static constexpr int kSolarKeys = 13 * kDaySlots;  // month 0 (any) .. 12, day 0 .. 31
    static constexpr int kLunarKeys = 25 * kDaySlots;  // old month -12 .. 12, day 0 .. 31
    static constexpr int kKeys = kSolarKeys + kLunarKeys;

    static constexpr int Slot(int month, int day) { return month * kDaySlots + day; }
    // The key an almanac entry falls on, or -1 when it can fall on no day.
    static int KeyOf(const DayEntry& e);

    std::array<std::int16_t, kSolarKeys> m_holidays{};
    std::array<std::int16_t, kSolarKeys> m_extraHolidays{};
    std::array<int, kKeys + 1> m_start{};  // entries of key k: m_almanac[m_start[k] .. m_start[k + 1])
    std::vector<int> m_almanac;
};

template <class Visit>
void YearIndex::ForAlmanacDays(const DateTriple& date, const OldDate& old, Visit visit) const
{
    // Three runs in table order: the date's month and day, any month on the day, the old date.
    const int keys[] = {Slot(date.month, date.day), Slot(0, date.day),
                        old.month >= -12 && old.month <= 12 && old.day >= 0 && old.day < kDaySlots
                            ? kSolarKeys + Slot(old.month + 12, old.day)
                            : -1};
    const int* next[3];
    const int* end[3];
    for (int r = 0; r < 3; ++r) {
        next[r] = keys[r] < 0 ? nullptr : m_almanac.data() + m_start[static_cast<std::size_t>(keys[r])];
        end[r] = keys[r] < 0 ? nullptr : m_almanac.data() + m_start[static_cast<std::size_t>(keys[r]) + 1];
    }
    for (;;) {
        int run = -1;
        for (int r = 0; r < 3; ++r) {
            if (next[r] != end[r] && (run < 0 || *next[r] < *next[run]))
                run = r;
        }
        if (run < 0)
            return;
        visit(*next[run]++);
    }
}

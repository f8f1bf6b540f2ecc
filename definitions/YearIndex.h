#pragma once
// The computed year's rules by the day they fall on (holidays, almanac days, selected days),
// so that a day's events are found without going through the tables. Rebuilt whenever the
// rules are evaluated for another year.

#include "CalendarStore.h"

#include "calendar/Kanshi.h"

#include <array>
#include <cstdint>
#include <vector>

// Places of rules in their table by key, each key's in table order.
class RulesByKey {
public:
    explicit RulesByKey(int keys) : m_start(static_cast<std::size_t>(keys) + 1) {}

    // eachRule(add) calls add(key, place) for every rule that has a key, in table order.
    template <class EachRule>
    void Build(EachRule eachRule);

    // The places of the keys (-1: none) merged in table order.
    template <std::size_t N, class Visit>
    void Each(const int (&keys)[N], Visit visit) const;

private:
    std::vector<int> m_start;  // places of key k: m_places[m_start[k] .. m_start[k + 1])
    std::vector<int> m_places;
    std::vector<int> m_placed;
};

class YearIndex {
public:
    // The store's rules as evaluated for its computed year.
    void Build(const CCalendar& c);

    // FindHoliday and FindExtraHoliday of the date's month and day.
    int Holiday(const DateTriple& date) const { return m_holidays[Slot(date.month, date.day)]; }
    int ExtraHoliday(const DateTriple& date) const { return m_extraHolidays[Slot(date.month, date.day)]; }

    // The almanac entries that fall on the day (its date or its old date), in table order.
    template <class Visit>
    void ForAlmanacDays(const DateTriple& date, const OldDate& old, Visit visit) const
    {
        // The date's month and day, any month on the day, the old date.
        const int keys[] = {Slot(date.month, date.day), Slot(0, date.day), LunarKey(old.month, old.day)};
        m_almanac.Each(keys, visit);
    }

    // SolarMonthOf the day (a DayNumber), by the month starts kept for the year.
    int SolarMonth(std::int64_t day) const
    {
        return SolarMonthBy([&](int month) { return m_monthStarts[static_cast<std::size_t>(month)]; }, day);
    }

    // The selected-day rules that fall on the day (by SelectedDayRule's bits), in table order.
    template <class Visit>
    void ForSelectedDays(int kanshi, int solarMonth, const OldDate& old, Visit visit) const
    {
        const int month = old.MonthNumber();
        const int keys[] = {
            solarMonth >= 0 && solarMonth < 12 && kanshi >= 0 && kanshi < 60 ? solarMonth * 60 + kanshi : -1,
            month >= 1 && month <= 12 && old.day >= 0 && old.day < kDaySlots ? kSignKeys + Slot(month - 1, old.day)
                                                                             : -1,
        };
        m_selected.Each(keys, visit);
    }

private:
    static constexpr int kDaySlots = 32;
    static constexpr int kSolarKeys = 13 * kDaySlots;   // month 0 (any) .. 12, day 0 .. 31
    static constexpr int kLunarKeys = 25 * kDaySlots;   // old month -12 .. 12, day 0 .. 31
    static constexpr int kSignKeys = 12 * 60;           // solar month, sign of the day
    static constexpr int kOldDayKeys = 12 * kDaySlots;  // old month 1 .. 12, day 0 .. 31

    static constexpr int Slot(int month, int day) { return month * kDaySlots + day; }
    static constexpr int LunarKey(int month, int day)
    {
        return month >= -12 && month <= 12 && day >= 0 && day < kDaySlots ? kSolarKeys + Slot(month + 12, day) : -1;
    }
    // The key an almanac entry falls on, or -1 when it can fall on no day.
    static int KeyOf(const DayEntry& e);

    std::array<std::int64_t, kSolarMonthCount> m_monthStarts{};
    std::array<std::int16_t, kSolarKeys> m_holidays{};
    std::array<std::int16_t, kSolarKeys> m_extraHolidays{};
    RulesByKey m_almanac{kSolarKeys + kLunarKeys};
    RulesByKey m_selected{kSignKeys + kOldDayKeys};
};

template <class EachRule>
void RulesByKey::Build(EachRule eachRule)
{
    std::fill(m_start.begin(), m_start.end(), 0);
    eachRule([&](int key, int) { ++m_start[static_cast<std::size_t>(key) + 1]; });
    for (std::size_t k = 1; k < m_start.size(); ++k)
        m_start[k] += m_start[k - 1];
    m_places.assign(static_cast<std::size_t>(m_start.back()), 0);
    m_placed.assign(m_start.size(), 0);
    eachRule([&](int key, int place) {
        const auto k = static_cast<std::size_t>(key);
        m_places[static_cast<std::size_t>(m_start[k] + m_placed[k]++)] = place;
    });
}

template <std::size_t N, class Visit>
void RulesByKey::Each(const int (&keys)[N], Visit visit) const
{
    const int* next[N];
    const int* end[N];
    for (std::size_t r = 0; r < N; ++r) {
        const auto k = static_cast<std::size_t>(keys[r] < 0 ? 0 : keys[r]);
        next[r] = m_places.data() + m_start[k];
        end[r] = keys[r] < 0 ? next[r] : m_places.data() + m_start[k + 1];
    }
    for (;;) {
        std::size_t run = N;
        for (std::size_t r = 0; r < N; ++r) {
            if (next[r] != end[r] && (run == N || *next[r] < *next[run]))
                run = r;
        }
        if (run == N)
            return;
        visit(*next[run]++);
    }
}

#pragma once
// The one question the calendar answers: what lies on a date, for a displayed date. Nothing
// here holds a displayed date between questions; the query keeps, as a cache, the computed year
// in the store (its tables and its holiday and almanac rules, evaluated from the year's first
// day) and the user rules evaluated for the last displayed date asked about. The appointments
// come from the sources it is given, in their order.

#include "AppointmentSource.h"
#include "CalendarStore.h"
#include "DayFacts.h"
#include "YearIndex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class DayQuery {
public:
    // The store's files are read; the query evaluates its rules in place. The sources stay
    // the caller's.
    explicit DayQuery(CCalendar& store, std::vector<const AppointmentSource*> sources = {});
    ~DayQuery();
    DayQuery(const DayQuery&) = delete;
    DayQuery& operator=(const DayQuery&) = delete;

    // Everything about `date` as the window shows it with `displayed` the displayed date (a
    // date of the calendar's years); `date` lies in the displayed year or the weeks around it.
    DayFacts Facts(const DateTriple& displayed, const DateTriple& date) const;
    // The same with only the events of the kinds asked for: the user rules are evaluated only
    // when their kind is asked.
    DayFacts Facts(const DateTriple& displayed, const DateTriple& date, EventKinds kinds) const;
    // The same into `facts`, whose room for events a walk over the days keeps.
    void Facts(const DateTriple& displayed, const DateTriple& date, EventKinds kinds, DayFacts& facts) const;
    // The events of the days from..to (in the displayed year or the weeks around it), day by
    // day in the order Facts gives them; none of the rest of the facts.
    std::vector<Event> Events(const DateTriple& displayed, const DateTriple& from, const DateTriple& to) const;
    // The store's rules were read again (the selected days): the computed year's index follows.
    void RulesRead();
    // The store with its rules evaluated for the displayed date, for the questions that need
    // less than the whole facts (a cell's tone, a week cell's old date).
    const CCalendar& Seen(const DateTriple& displayed) const;

private:
    // A user rule's result as evaluated from the day it last applied.
    struct Kept {
        DateTriple from{};  // the displayed date it was evaluated for; year 0: none
        int month = 0;
        int day = 0;
        int lunar = 0;
    };

    // What a user rule's result depends on besides the displayed year. Every: also on what it
    // gave last (a keyword day that leaves the day as it was), so evaluated on every date.
    enum class SeenPart : std::uint8_t { Year, Month, Day, Every };

    void EnterYear(int year) const;
    // The day's events of the kinds in their order, from the store as seen.
    void AddEvents(const CCalendar& seen, const DateTriple& date, const OldDate& old, int solarMonth, EventKinds kinds,
                   std::vector<Event>& out) const;
    void EvaluateUserRules(const DateTriple& displayed) const;
    // Every user rule for the displayed date; a rule whose result is kept for its year (or its
    // year and month) is not evaluated again.
    void EvaluateEveryUserRule(const DateTriple& displayed) const;
    // The rules for the day after the one they were evaluated for: only those of the displayed
    // month when the month changes, the rules of a weekday, stem or branch on their days and
    // those evaluated on every date.
    void EvaluateUserRulesOfNextDay(const DateTriple& displayed) const;
    void SortUserRules() const;
    // The result of user rule `index` for a displayed date on which it does not apply: what it
    // gave on the latest day before that it applied, as if every day had been displayed in turn.
    Kept LastApplied(int index, const DateTriple& displayed) const;
    Kept EvaluateFrom(int index, const DateTriple& from) const;
    // Copies what user rule `index` now falls on into m_falls and the bits by day.
    void KeepFall(int index) const;

    CCalendar& m_store;
    std::vector<const AppointmentSource*> m_sources;
    mutable YearIndex m_index;            // of the store's computed year
    mutable DateTriple m_userRulesFor{};  // year 0: not evaluated
    mutable std::vector<Kept> m_kept;
    // What each user rule falls on, as its entry holds it: the day's matching reads these
    // few bytes instead of the entries.
    struct Fall {
        int month;
        int day;
        int lunar;
        int fromYear;
    };
    mutable std::vector<Fall> m_falls;
    // The user rules by the day of the month they fall on, a bit for each rule: by the civil
    // day, and by the old day for those with the old-calendar mark.
    static constexpr int kFallWords = (kTableCapacity + 63) / 64;
    using FallBits = std::array<std::uint64_t, kFallWords>;
    mutable std::array<FallBits, 32> m_civilFalls{};
    mutable std::array<FallBits, 32> m_oldFalls{};
    mutable bool m_userRulesSorted = false;     // m_seenParts and the lists below are made
    mutable std::vector<SeenPart> m_seenParts;  // by user rule
    mutable std::vector<int> m_monthRules;      // the rules whose part is SeenPart::Month
    mutable std::vector<int> m_everyDayRules;   // ...SeenPart::Every
    // The rules whose part is SeenPart::Day by their keyword: weekdays 0..6, stems 7..16,
    // branches 17..28.
    mutable std::vector<int> m_dayRules[29];
    mutable bool m_dayRulesOfKind[3]{};                // any rule of a weekday, a stem, a branch
    mutable std::unique_ptr<CYearTables> m_otherYear;  // tables of a year a look back reaches
};

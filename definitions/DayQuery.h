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

    void EnterYear(int year) const;
    // The day's events in their order, from the store as seen.
    void AddEvents(const CCalendar& seen, const DateTriple& date, const OldDate& old, int solarMonth,
                   std::vector<Event>& out) const;
    void EvaluateUserRules(const DateTriple& displayed) const;
    // The result of user rule `index` for a displayed date on which it does not apply: what it
    // gave on the latest day before that it applied, as if every day had been displayed in turn.
    Kept LastApplied(int index, const DateTriple& displayed) const;
    Kept EvaluateFrom(int index, const DateTriple& from) const;

    CCalendar& m_store;
    std::vector<const AppointmentSource*> m_sources;
    mutable YearIndex m_index;            // of the store's computed year
    mutable DateTriple m_userRulesFor{};  // year 0: not evaluated
    mutable std::vector<Kept> m_kept;
    mutable std::unique_ptr<CYearTables> m_otherYear;  // tables of a year a look back reaches
};

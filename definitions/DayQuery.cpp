/*
 * Brings a shared store to a displayed date, then matches its entries against the days asked
 * about. Facts and Events both start with Seen, which enters the year first and evaluates the user
 * rules second, because those rules read the year's tables. AddEvents then gathers one day's
 * events for either of them. The evaluation writes into the store even though the methods are
 * const, so the reference Seen returns reflects a displayed date only until a question is asked
 * for another one.
 */
#include "DayQuery.h"

#include "calendar/Kanshi.h"

#include <algorithm>

namespace {

// A rule written with the old-calendar mark falls on its old date (a leap month never
// matches); month 0 is any month. User days hold from their first year on.
bool FallsOn(const DayEntry& e, const DateTriple& date, const OldDate& old)
{
    if (e.lunar == 1)
        return e.month == old.month && e.day == old.day;
    return (e.month == 0 || e.month == date.month) && e.day == date.day;
}

Event EventOf(const DayEntry& e, EventKind kind, int index, const DateTriple& date)
{
    return Event{
        .date = date, .kind = kind, .index = index, .name = e.name, .note = e.note, .noticeWeeks = e.noticeWeeks};
}

}  // namespace

// One kept result is set aside for each possible user entry, so an entry's table index is also its
// index in m_kept.
DayQuery::DayQuery(CCalendar& store, std::vector<const AppointmentSource*> sources)
    : m_store(store), m_sources(std::move(sources)), m_kept(kTableCapacity)
{
}

DayQuery::~DayQuery() = default;

void DayQuery::RulesRead()
{
    // Before a year of the calendar has been entered there is nothing to index; EnterYear builds
    // the index when the first one is.
    if (m_store.m_year >= kFirstCalendarYear)
        m_index.Build(m_store);
}

void DayQuery::EnterYear(int year) const
{
    CCalendar& c = m_store;
    if (year == c.m_year)
        return;
    c.BuildYear(year);
    // A year's holiday and almanac rules are seen from its first day, whatever day is displayed.
    c.EvaluateHolidays({year, 1, 1});
    c.EvaluateAlmanacDays({year, 1, 1});
    // The index is built last, from the rules as just evaluated for this year. Clearing
    // m_userRulesFor afterwards makes EvaluateUserRules run again, since the user rules were
    // evaluated against the former tables.
    m_index.Build(c);
    m_userRulesFor = {};
}

// Evaluates the rule with the tables of the year of `from`, writing the result into the store's
// entry as well as returning it. A look back from 3 January can reach 29 December; that year's
// tables go into m_otherYear, so the store keeps those of the displayed year. They are rebuilt
// only when another year is needed.
DayQuery::Kept DayQuery::EvaluateFrom(int index, const DateTriple& from) const
{
    CCalendar& c = m_store;
    const CYearTables* tables = &c;
    if (from.year != c.m_year) {
        if (!m_otherYear)
            m_otherYear = std::make_unique<CYearTables>();
        if (m_otherYear->m_year != from.year)
            m_otherYear->BuildYear(from.year);
        tables = m_otherYear.get();
    }
    DayEntry& e = c.m_userDays[index];
    EvaluateDateRule(*tables, from, e);
    return Kept{from, e.month, e.day, e.lunar};
}

DayQuery::Kept DayQuery::LastApplied(int index, const DateTriple& displayed) const
{
    const DateRule& rule = m_store.m_userDays[index].rule;
    constexpr DateTriple kFirstDay{kFirstCalendarYear, 1, 1};
    // The displayed day is already known not to apply, so a whole cycle back need not be tried:
    // with a cycle of 7, the days 1 to 6 back are enough.
    for (int back = 1; back < KeywordCycle(rule); ++back) {
        const DateTriple day = AddDays(displayed, -back);
        if (DayNumber(day) < DayNumber(kFirstDay))
            break;
        if (!AppliesOn(rule, day))
            continue;
        const Kept& kept = m_kept[static_cast<std::size_t>(index)];
        // A result kept for that very day is reused, otherwise the rule is evaluated anew. The
        // year test stops an unset record from passing as a real one.
        return DayNumber(kept.from) == DayNumber(day) && kept.from.year != 0 ? kept : EvaluateFrom(index, day);
    }
    return Kept{};  // as the entry was read: it matches no day
}

void DayQuery::EvaluateUserRules(const DateTriple& displayed) const
{
    // A repeated question for the same displayed date costs nothing; the year test keeps the unset
    // mark from counting as a date.
    if (DayNumber(displayed) == DayNumber(m_userRulesFor) && m_userRulesFor.year != 0)
        return;
    CCalendar& c = m_store;
    for (int i = 0; i < c.m_userDayCount; ++i) {
        DayEntry& e = c.m_userDays[i];
        if (e.expression[0] == '\0')
            continue;  // a line without an expression never occurs
        Kept& kept = m_kept[static_cast<std::size_t>(i)];
        if (AppliesOn(e.rule, displayed)) {
            kept = EvaluateFrom(i, displayed);
            continue;
        }
        const Kept last = LastApplied(i, displayed);
        // When no earlier day applied, the kept record stays as it was, but the entry below still
        // gets zeros; day 0 equals no civil day, so the entry does not occur.
        if (last.from.year != 0)
            kept = last;
        e.month = last.month;
        e.day = last.day;
        e.lunar = last.lunar;
    }
    m_userRulesFor = displayed;
}

const CCalendar& DayQuery::Seen(const DateTriple& displayed) const
{
    EnterYear(displayed.year);
    EvaluateUserRules(displayed);
    return m_store;
}

void DayQuery::AddEvents(const CCalendar& c, const DateTriple& date, const OldDate& old, int solarMonth,
                         std::vector<Event>& events) const
{
    // The holiday goes in first because DayFacts::Holiday looks only at events[0]. An extra
    // holiday is sought only when there is no holiday.
    if (const int holiday = m_index.Holiday(date); holiday >= 0)
        events.push_back(EventOf(c.m_holidays[holiday], KindHoliday, holiday, date));
    else if (const int extra = m_index.ExtraHoliday(date); extra >= 0)
        events.push_back(EventOf(c.m_extraHolidays[extra], KindExtraHoliday, extra, date));
    m_index.ForAlmanacDays(date, old,
                           [&](int i) { events.push_back(EventOf(c.m_almanacDays[i], KindAlmanacDay, i, date)); });
    // The selected days, each name once: the first of its rules that falls on the day, with
    // the name's note.
    const std::size_t selected = events.size();
    // Only events from `selected` on are compared: earlier ones may be of other kinds, whose index
    // means another table, or of earlier days of the range. If rules 4 and 7 both have first 4 and
    // fall on this day, 4 is added and 7 is skipped.
    m_index.ForSelectedDays(KanshiOf(date), solarMonth, old, [&](int i) {
        const int first = c.m_selectedDays[i].first;
        const SelectedDayRule& named = c.m_selectedDays[first];
        const bool seen = std::any_of(events.begin() + static_cast<std::ptrdiff_t>(selected), events.end(),
                                      [&](const Event& e) { return c.m_selectedDays[e.index].first == first; });
        if (!seen)
            events.push_back(
                Event{.date = date, .kind = KindSelectedDay, .index = i, .name = named.name, .note = named.note});
    });
    for (int i = 0; i < c.m_userDayCount; ++i) {
        const DayEntry& e = c.m_userDays[i];
        if (date.year >= e.fromYear && FallsOn(e, date, old))
            events.push_back(EventOf(e, KindUserDay, i, date));
    }
    for (const AppointmentSource* source : m_sources)
        source->Occurrences(date, date, events);
}

std::vector<Event> DayQuery::Events(const DateTriple& displayed, const DateTriple& from, const DateTriple& to) const
{
    const CCalendar& c = Seen(displayed);
    std::vector<Event> events;
    // Both ends are included, and a `from` later than `to` gives no events. The solar month serves
    // only the selected days, so it is not looked up when there are none.
    for (DateTriple d = from; DayNumber(d) <= DayNumber(to); d = AddDays(d, 1))
        AddEvents(c, d, c.OldDateOf(d), c.m_selectedDayCount > 0 ? m_index.SolarMonth(DayNumber(d)) : -1, events);
    return events;
}

DayFacts DayQuery::Facts(const DateTriple& displayed, const DateTriple& date) const
{
    const CCalendar& c = Seen(displayed);
    DayFacts facts;
    facts.date = date;
    facts.weekday = DayOfWeek(date.year, date.month, date.day);
    facts.oldDate = c.OldDateOf(date);
    facts.rokuyo = RokuyoOf(facts.oldDate);
    facts.moonAge = c.MoonAgeAt(date);
    facts.moonPhase = c.MoonPhaseOfDay(date.year, date.month, date.day);
    facts.era = c.FindEra(date.year, date.month, date.day);
    facts.eraName = c.EraName(facts.era);
    facts.eraYear = date.year - c.EraStartYear(facts.era) + 1;
    facts.kanshi = KanshiOf(date);
    facts.solarMonth = m_index.SolarMonth(DayNumber(date));

    AddEvents(c, date, facts.oldDate, facts.solarMonth, facts.events);
    return facts;
}

#include "DayQuery.h"

#include "calendar/Kanshi.h"

#include <algorithm>
#include <bit>

namespace {

// A rule written with the old-calendar mark falls on its old date (a leap month never
// matches); month 0 is any month. User days hold from their first year on.
template <typename Entry>
bool FallsOn(const Entry& e, const DateTriple& date, const OldDate& old)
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

DayQuery::DayQuery(CCalendar& store, std::vector<const AppointmentSource*> sources)
    : m_store(store), m_sources(std::move(sources)), m_kept(kTableCapacity)
{
}

DayQuery::~DayQuery() = default;

void DayQuery::RulesRead()
{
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
    m_index.Build(c);
    m_userRulesFor = {};
}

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
    KeepFall(index);
    return Kept{from, e.month, e.day, e.lunar};
}

void DayQuery::KeepFall(int index) const
{
    const DayEntry& e = m_store.m_userDays[index];
    Fall& fall = m_falls[static_cast<std::size_t>(index)];
    const std::size_t word = static_cast<std::size_t>(index) / 64;
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    // Only a day 1..31 can match a date's day or an old date's.
    const auto bits = [&](const Fall& f) -> std::uint64_t* {
        if (f.day < 1 || f.day > 31)
            return nullptr;
        return &(f.lunar == 1 ? m_oldFalls : m_civilFalls)[static_cast<std::size_t>(f.day)][word];
    };
    if (std::uint64_t* was = bits(fall))
        *was &= ~bit;
    fall = Fall{e.month, e.day, e.lunar, e.fromYear};
    if (std::uint64_t* now = bits(fall))
        *now |= bit;
}

DayQuery::Kept DayQuery::LastApplied(int index, const DateTriple& displayed) const
{
    const DateRule& rule = m_store.m_userDays[index].rule;
    constexpr DateTriple kFirstDay{kFirstCalendarYear, 1, 1};
    for (int back = 1; back < KeywordCycle(rule); ++back) {
        const DateTriple day = AddDays(displayed, -back);
        if (DayNumber(day) < DayNumber(kFirstDay))
            break;
        if (!AppliesOn(rule, day))
            continue;
        const Kept& kept = m_kept[static_cast<std::size_t>(index)];
        return DayNumber(kept.from) == DayNumber(day) && kept.from.year != 0 ? kept : EvaluateFrom(index, day);
    }
    return Kept{};  // as the entry was read: it matches no day
}

void DayQuery::SortUserRules() const
{
    const CCalendar& c = m_store;
    m_seenParts.assign(static_cast<std::size_t>(c.m_userDayCount), SeenPart::Year);
    m_falls.assign(static_cast<std::size_t>(c.m_userDayCount), Fall{0, 0, 0, 0});
    m_civilFalls = {};
    m_oldFalls = {};
    for (int i = 0; i < c.m_userDayCount; ++i)
        KeepFall(i);
    m_monthRules.clear();
    m_everyDayRules.clear();
    for (std::vector<int>& rules : m_dayRules)
        rules.clear();
    std::fill(std::begin(m_dayRulesOfKind), std::end(m_dayRulesOfKind), false);
    constexpr int kFirstOfKind[] = {0, 7, 17};  // weekday, stem, branch
    for (int i = 0; i < c.m_userDayCount; ++i) {
        const DateRule& rule = c.m_userDays[i].rule;
        SeenPart& part = m_seenParts[static_cast<std::size_t>(i)];
        if (c.m_userDays[i].expression[0] == '\0' || rule.base == RuleBase::SunLongitude ||
            rule.fault == RuleFault::Base || rule.fault == RuleFault::Day)
            continue;  // never evaluated, or by the year alone (a fault there is fatal at once)
        // A phase's day is found only for an ordinal that is a phase's code; with another ordinal,
        // or none, the day stays as the last evaluation left it.
        const bool phaseCode = rule.day >= 0 && rule.day <= 270 && rule.day % 90 == 0;
        if (rule.dayByKeyword && (rule.day < 0 || (rule.dayKeyword.kind == DayKind::MoonPhase && !phaseCode))) {
            part = SeenPart::Every;
            m_everyDayRules.push_back(i);
        } else if (rule.dayByKeyword && rule.day == 0 && rule.dayKeyword.kind != DayKind::MoonPhase) {
            part = SeenPart::Day;  // an ordinal 0: the displayed day, when it has the keyword's property
            const int kind = static_cast<int>(rule.dayKeyword.kind);
            if (rule.dayKeyword.value >= 0 && rule.dayKeyword.value < KeywordCycle(rule)) {
                m_dayRules[kFirstOfKind[kind] + rule.dayKeyword.value].push_back(i);
                m_dayRulesOfKind[kind] = true;
            }
        } else if (rule.month == 0) {
            part = SeenPart::Month;  // the displayed month
            m_monthRules.push_back(i);
        }
    }
    m_userRulesSorted = true;
}

void DayQuery::EvaluateEveryUserRule(const DateTriple& displayed) const
{
    CCalendar& c = m_store;
    for (int i = 0; i < c.m_userDayCount; ++i) {
        DayEntry& e = c.m_userDays[i];
        if (e.expression[0] == '\0')
            continue;  // a line without an expression never occurs
        Kept& kept = m_kept[static_cast<std::size_t>(i)];
        const SeenPart part = m_seenParts[static_cast<std::size_t>(i)];
        if (part == SeenPart::Year || part == SeenPart::Month) {
            if (kept.from.year != displayed.year || (part == SeenPart::Month && kept.from.month != displayed.month))
                kept = EvaluateFrom(i, displayed);
            e.month = kept.month;
            e.day = kept.day;
            e.lunar = kept.lunar;
            KeepFall(i);
            continue;
        }
        if (AppliesOn(e.rule, displayed)) {
            kept = EvaluateFrom(i, displayed);
            continue;
        }
        const Kept last = LastApplied(i, displayed);
        if (last.from.year != 0)
            kept = last;
        e.month = last.month;
        e.day = last.day;
        e.lunar = last.lunar;
        KeepFall(i);
    }
}

void DayQuery::EvaluateUserRulesOfNextDay(const DateTriple& displayed) const
{
    // A rule that does not apply on the day gives what it gave on the latest day it applied,
    // which is what it gives now already.
    if (displayed.month != m_userRulesFor.month) {
        for (const int i : m_monthRules)
            m_kept[static_cast<std::size_t>(i)] = EvaluateFrom(i, displayed);
    }
    for (const int i : m_everyDayRules)
        m_kept[static_cast<std::size_t>(i)] = EvaluateFrom(i, displayed);
    constexpr DayKind kKinds[] = {DayKind::Weekday, DayKind::Stem, DayKind::Branch};
    constexpr int kFirstOfKind[] = {0, 7, 17};
    for (int k = 0; k < 3; ++k) {
        if (!m_dayRulesOfKind[k])
            continue;
        for (const int i : m_dayRules[kFirstOfKind[k] + KeywordValueOn(kKinds[k], displayed)])
            m_kept[static_cast<std::size_t>(i)] = EvaluateFrom(i, displayed);
    }
}

void DayQuery::EvaluateUserRules(const DateTriple& displayed) const
{
    if (DayNumber(displayed) == DayNumber(m_userRulesFor) && m_userRulesFor.year != 0)
        return;
    if (!m_userRulesSorted || m_seenParts.size() != static_cast<std::size_t>(m_store.m_userDayCount))
        SortUserRules();
    // The year's rules were evaluated for the day before: a walk day by day.
    if (m_userRulesFor.year == displayed.year && DayNumber(displayed) == DayNumber(m_userRulesFor) + 1)
        EvaluateUserRulesOfNextDay(displayed);
    else
        EvaluateEveryUserRule(displayed);
    m_userRulesFor = displayed;
}

const CCalendar& DayQuery::Seen(const DateTriple& displayed) const
{
    EnterYear(displayed.year);
    EvaluateUserRules(displayed);
    return m_store;
}

void DayQuery::AddEvents(const CCalendar& c, const DateTriple& date, const OldDate& old, int solarMonth,
                         EventKinds kinds, std::vector<Event>& events) const
{
    const int holiday = kinds & KindBit(KindHoliday) ? m_index.Holiday(date) : -1;
    if (holiday >= 0)
        events.push_back(EventOf(c.m_holidays[holiday], KindHoliday, holiday, date));
    else if (const int extra = kinds & KindBit(KindExtraHoliday) ? m_index.ExtraHoliday(date) : -1; extra >= 0)
        events.push_back(EventOf(c.m_extraHolidays[extra], KindExtraHoliday, extra, date));
    if (kinds & KindBit(KindAlmanacDay))
        m_index.ForAlmanacDays(date, old,
                               [&](int i) { events.push_back(EventOf(c.m_almanacDays[i], KindAlmanacDay, i, date)); });
    // The selected days, each name once: the first of its rules that falls on the day, with
    // the name's note.
    const std::size_t selected = events.size();
    if (kinds & KindBit(KindSelectedDay))
        m_index.ForSelectedDays(KanshiOf(date), solarMonth, old, [&](int i) {
            const int first = c.m_selectedDays[i].first;
            const SelectedDayRule& named = c.m_selectedDays[first];
            const bool seen = std::any_of(events.begin() + static_cast<std::ptrdiff_t>(selected), events.end(),
                                          [&](const Event& e) { return c.m_selectedDays[e.index].first == first; });
            if (!seen)
                events.push_back(
                    Event{.date = date, .kind = KindSelectedDay, .index = i, .name = named.name, .note = named.note});
        });
    // The rules that fall on the day's day or its old day, in table order.
    const bool oldDay = old.day >= 1 && old.day <= 31;
    for (std::size_t w = 0; kinds & KindBit(KindUserDay) && w < kFallWords; ++w) {
        std::uint64_t candidates = m_civilFalls[static_cast<std::size_t>(date.day)][w];
        if (oldDay)
            candidates |= m_oldFalls[static_cast<std::size_t>(old.day)][w];
        for (; candidates != 0; candidates &= candidates - 1) {
            const int index = static_cast<int>(w * 64) + std::countr_zero(candidates);
            const Fall& fall = m_falls[static_cast<std::size_t>(index)];
            if (date.year >= fall.fromYear && FallsOn(fall, date, old))
                events.push_back(EventOf(c.m_userDays[index], KindUserDay, index, date));
        }
    }
    if (kinds & KindBit(KindSchedule)) {
        for (const AppointmentSource* source : m_sources)
            source->Occurrences(date, date, events);
    }
}

std::vector<Event> DayQuery::Events(const DateTriple& displayed, const DateTriple& from, const DateTriple& to) const
{
    const CCalendar& c = Seen(displayed);
    std::vector<Event> events;
    for (DateTriple d = from; DayNumber(d) <= DayNumber(to); d = AddDays(d, 1))
        AddEvents(c, d, c.OldDateOf(d), c.m_selectedDayCount > 0 ? m_index.SolarMonth(DayNumber(d)) : -1,
                  kAllEventKinds, events);
    return events;
}

DayFacts DayQuery::Facts(const DateTriple& displayed, const DateTriple& date) const
{
    return Facts(displayed, date, kAllEventKinds);
}

DayFacts DayQuery::Facts(const DateTriple& displayed, const DateTriple& date, EventKinds kinds) const
{
    DayFacts facts;
    Facts(displayed, date, kinds, facts);
    return facts;
}

void DayQuery::Facts(const DateTriple& displayed, const DateTriple& date, EventKinds kinds, DayFacts& facts) const
{
    EnterYear(displayed.year);
    if (kinds & KindBit(KindUserDay))
        EvaluateUserRules(displayed);
    const CCalendar& c = m_store;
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

    facts.events.clear();
    AddEvents(c, date, facts.oldDate, facts.solarMonth, kinds, facts.events);
}

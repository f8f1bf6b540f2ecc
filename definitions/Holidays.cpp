#include "CalendarStore.h"

#include "DefinitionFile.h"
#include "HolidayNames.h"
#include "io/Digits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

inline constexpr std::string_view kCannotOpen{"祝日定義ファイルが開けません"};
inline constexpr std::string_view kAnnouncedMark{"公表済み"};

constexpr int kInBetweenFrom = 1986;
constexpr DateTriple kFirstSubstitute{1973, 4, 12};
constexpr int kRepeatedSubstituteFrom = 2008;  // from then on a substitute skips holidays
constexpr int kExtraHolidayTo = kLastCalendarYear + 1;

bool InForce(const DayEntry& e, int year)
{
    return e.fromYear <= year && year < e.toYear;
}

// The rule's evaluated date is a real day of the year (not cancelled, not carried out of it).
bool OccursIn(const DayEntry& e, int year)
{
    return IsValidDate(year, e.month, e.day);
}

// The year of a comment line ";公表済み YEAR" (blanks allowed around the word), or 0.
int AnnouncedYear(std::string_view line)
{
    constexpr std::string_view kBlanks = " \t";
    if (!line.starts_with(';'))
        return 0;
    line.remove_prefix(std::min(line.find_first_not_of(kBlanks, 1), line.size()));
    if (!line.starts_with(kAnnouncedMark))
        return 0;
    line.remove_prefix(kAnnouncedMark.size());
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == 0 || start == std::string_view::npos)
        return 0;
    const digits::IntRead year = digits::ReadInt(line.substr(start), digits::Sign::No);
    return year.length == 4 ? year.value : 0;
}

int Find(const DayEntry* table, int count, int year, int month, int day)
{
    for (int i = 0; i < count; ++i) {
        if (InForce(table[i], year) && table[i].month == month && table[i].day == day)
            return i;
    }
    return -1;
}

}  // namespace

void CCalendar::ReadHolidayFile(const char* path)
{
    DefinitionFile file;
    file.OpenOrFail(path, kCannotOpen.data());

    char line[kLineTextSize];
    int count = 0;
    m_holidaysAnnouncedThrough = 0;
    while (file.ReadLine(line)) {
        if (file.LineFaulty(Comments::AfterSemicolon))
            file.Fail();  // a line the reader cannot take
        if (m_holidaysAnnouncedThrough == 0)
            m_holidaysAnnouncedThrough = AnnouncedYear(line);
        CutComment(line);
        if (line[0] == '\0' || count == kTableCapacity)
            continue;
        DayEntry& e = m_holidays[count++];
        ResetDayEntry(e);
        char name[kLineTextSize] = {}, expression[kLineTextSize] = {}, note[kLineTextSize] = {};
        std::sscanf(line, "%1533s ( %d - %d ) / %1533s %1533s", name, &e.fromYear, &e.toYear, expression, note);
        e.name = name;
        e.expression = expression;
        e.note = note;
        ParseDateRule(e.expression.c_str(), e.rule);
    }
    m_holidayCount = count;
}

void CCalendar::EvaluateHolidays(const DateTriple& displayed)
{
    for (int i = 0; i < m_holidayCount; ++i) {
        if (InForce(m_holidays[i], m_year) && !m_holidays[i].expression.empty())
            EvaluateDateRule(*this, displayed, m_holidays[i]);
    }
    ComputeExtraHolidays();
}

void CCalendar::ComputeExtraHolidays()
{
    const int y = m_year;
    m_extraHolidayCount = 0;
    auto append = [&](std::string_view name, int month, int day, int fromYear) {
        if (m_extraHolidayCount == kExtraHolidayCapacity)
            return;
        // A day past the end of its month is carried into the next one.
        int year = y;
        NormalizeDate(year, month, day);
        if (year != y) {
            month = 12;
            day = 32;  // beyond the year: matches no date of it
        }
        DayEntry& e = m_extraHolidays[m_extraHolidayCount++];
        ResetDayEntry(e);
        e.name = name;
        e.month = month;
        e.day = day;
        e.fromYear = fromYear;
        e.toYear = kExtraHolidayTo;
    };

    if (y >= kInBetweenFrom) {
        for (int i = 0; i < m_holidayCount; ++i) {
            const DayEntry& a = m_holidays[i];
            if (!InForce(a, y) || !OccursIn(a, y))
                continue;
            // The day between two holidays, in one month or across two; the earlier holiday is
            // the entry that comes first in the file.
            const std::int64_t first = DayNumber(y, a.month, a.day);
            for (int j = i + 1; j < m_holidayCount; ++j) {
                const DayEntry& b = m_holidays[j];
                if (InForce(b, y) && OccursIn(b, y) && DayNumber(y, b.month, b.day) == first + 2) {
                    const DateTriple between = AddDays({y, a.month, a.day}, 1);
                    append(kInBetweenHolidayName, between.month, between.day,
                           std::max({kInBetweenFrom, a.fromYear, b.fromYear}));
                }
            }
        }
    }

    for (int i = 0; i < m_holidayCount; ++i) {
        const DayEntry& h = m_holidays[i];
        if (!InForce(h, y) || !OccursIn(h, y) || DayOfWeek(y, h.month, h.day) != 0)
            continue;
        if (DayNumber(y, h.month, h.day) <
            DayNumber(kFirstSubstitute.year, kFirstSubstitute.month, kFirstSubstitute.day))
            continue;  // before substitute holidays began
        if (y < kRepeatedSubstituteFrom) {
            append(kSubstituteHolidayName, h.month, h.day + 1, std::max(kFirstSubstitute.year, h.fromYear));
            continue;
        }
        // The first day after the holiday that no rule of the file already takes.
        int day = h.day + 1;
        for (DateTriple d = AddDays({y, h.month, h.day}, 1);
             d.year == y && Find(m_holidays, m_holidayCount, y, d.month, d.day) >= 0; d = AddDays(d, 1))
            ++day;
        append(kSubstituteHolidayName, h.month, day, std::max(kRepeatedSubstituteFrom, h.fromYear));
    }
}

int CCalendar::FindHoliday(int month, int day) const
{
    return Find(m_holidays, m_holidayCount, m_year, month, day);
}

int CCalendar::FindExtraHoliday(int month, int day) const
{
    return Find(m_extraHolidays, m_extraHolidayCount, m_year, month, day);
}

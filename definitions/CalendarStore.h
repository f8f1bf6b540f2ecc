#pragma once
// The calendar store CCalendar: the tables of the definition files (eras, holidays, almanac,
// selected and user days), in fixed arrays of records; the appointments are the schedule
// store's (ScheduleStore.h). Texts are UTF-8 strings, allocated as their files are read. Its
// astronomy (year tables, old dates, moon age) is the base CYearTables,
// calendar/YearTables.h.

#include "DateRule.h"

#include "calendar/YearTables.h"

#include <cstdint>
#include <string>

inline constexpr int kTableCapacity = 512;
// A text holds at most kTextSize - 1 bytes of its file's encoding, an era name kEraNameSize - 1.
inline constexpr int kTextSize = 512;
inline constexpr int kEraNameSize = 128;
inline constexpr int kExtraHolidayCapacity = 16;
// An appointment's notice, in weeks; a user day's may also be 0 (none).
inline constexpr int kMinNoticeWeeks = 1;
inline constexpr int kMaxNoticeWeeks = 4;

// An appointment's notice as read or entered: 1..4 as it is, anything else 1.
constexpr int ScheduleNoticeWeeks(long weeks)
{
    return weeks >= kMinNoticeWeeks && weeks <= kMaxNoticeWeeks ? static_cast<int>(weeks) : kMinNoticeWeeks;
}

// Base of the store; it holds nothing and never makes a window.
class CCenter {};

// One day rule of the holiday, extra-holiday, almanac-day and user-day tables.
struct DayEntry {
    std::string name;
    std::string note;        // detail text for the memo dialog
    int fromYear;            // first year in force, -1 when the file gives none
    int toYear;              // first year no longer in force (holidays)
    int month;               // evaluated month in m_year; lunisolar when lunar is 1
    int day;                 // evaluated day in m_year; 0 matches no date
    std::string expression;  // the rule's date expression, as read
    int lunar;               // 1 when the expression begins with the old-calendar mark
    int noticeWeeks;         // user days: weeks of notice 0..4
    DateRule rule;           // the expression parsed (ParseDateRule) as its file is read
};

// One rule of the selected-day file (暦注.Def), kept as masks so that a day is matched without
// any text: the rule falls on a day whose 干支 place p has bit p set in the mask of the day's
// solar month, or whose old day d has bit d set in the mask of its old month (a leap month
// counts as its month).
struct SelectedDayRule {
    std::string name;
    std::string note;  // the name's note, on the first rule of the name only
    int first;         // the place of the first rule of the same name
    // The rule falls on a day whose sign's bit is set for its solar month, or whose old day's
    // bit is set for its old month (a leap month counts as its month); YearIndex keys them.
    std::uint64_t inSolarMonth[12];  // by the branch of the solar month, a bit per sign 0..59
    std::uint32_t oldDays[12];       // by old month 1..12 at place 0..11, a bit per day
};

// Date expressions (DateRuleEvaluator.cpp). Evaluates the parsed rule of the entry for the
// computed year of `year`, seen from `displayed` (a date of that year), into the entry's month,
// day and lunar flag. A malformed part that the evaluation reaches is fatal. A rule whose
// ordinal 0 names a property the displayed date lacks does not apply: it leaves the entry as it was.
void EvaluateDateRule(const CYearTables& year, const DateTriple& displayed, DayEntry& entry);
// Whether the rule applies seen from the displayed date (only an ordinal 0 can fail to).
bool AppliesOn(const DateRule& rule, const DateTriple& displayed);
// The days after which whether the rule applies repeats: 7, 10 or 12 for a keyword's ordinal.
int KeywordCycle(const DateRule& rule);
// The weekday, stem or branch of the day, as AppliesOn compares it with a rule's keyword.
int KeywordValueOn(DayKind kind, const DateTriple& day);

class CCalendar : public CCenter, public CYearTables {
public:
    // CalendarStore.cpp
    CCalendar();
    CCalendar(const CCalendar&) = delete;
    CCalendar& operator=(const CCalendar&) = delete;

    static void ResetDayEntry(DayEntry& entry);
    static int DayOfWeek(int year, int month, int day) { return ::DayOfWeek(year, month, day); }

    // Eras (Eras.cpp), newest first; an entry covers the dates after its stored date.
    void ReadEraFile(const char* path);
    int FindEra(int year, int month, int day) const;
    int EraStartYear(int index) const;
    const char* EraName(int index) const;
    int EraToWesternYear(const char* name, int eraYear) const;

    // National holidays and the substitute and in-between days derived from them
    // (Holidays.cpp).
    void ReadHolidayFile(const char* path);
    // The rules of m_year as seen from a displayed date of it.
    void EvaluateHolidays(const DateTriple& displayed);
    void ComputeExtraHolidays();
    int FindHoliday(int month, int day) const;
    int FindExtraHoliday(int month, int day) const;

    // Almanac days (AlmanacDays.cpp).
    void ReadAlmanacFile(const char* path);
    void EvaluateAlmanacDays(const DateTriple& displayed);

    // Selected days (SelectedDays.cpp). A file that is not there holds no rules; a line that
    // is not a rule is fatal with the file's message and its line number.
    void ReadSelectedDayFile(const char* path);

    // User days (UserDays.cpp).
    // The rules are evaluated by the day query (DayQuery.h), which keeps what each last gave.
    void ReadUserFile(const char* path);

    // Today, as the document last read it.
    DateTriple Today() const { return {m_todayYear, m_todayMonth, m_todayDay}; }

    // m_year (the computed year) is a member of CYearTables.
    int m_todayYear = -1;
    int m_todayMonth = -1;
    int m_todayDay = -1;
    int m_todayWeekday = -1;

    std::string m_eraNames[kTableCapacity];
    int m_eraYears[kTableCapacity];
    int m_eraMonths[kTableCapacity];
    int m_eraDays[kTableCapacity];
    int m_eraLast = -1;

    DayEntry m_holidays[kTableCapacity];
    DayEntry m_extraHolidays[kExtraHolidayCapacity];
    int m_holidayCount = -1;
    int m_extraHolidayCount = -1;
    // The last year whose holidays are announced, from the holiday file's line ";公表済み YEAR";
    // 0 when it has none.
    int m_holidaysAnnouncedThrough = 0;
    DayEntry m_almanacDays[kTableCapacity];
    int m_almanacCount = -1;
    SelectedDayRule m_selectedDays[kTableCapacity];
    int m_selectedDayCount = 0;
    DayEntry m_userDays[kTableCapacity];
    int m_userDayCount = 0;
};

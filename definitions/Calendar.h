#pragma once
// The calendar store: every table the calendar knows, in fixed arrays, nothing allocated
// after construction. Texts are NUL-terminated CP932 byte strings.

#include "calendar/YearTables.h"

inline constexpr int kTableCapacity = 512;
inline constexpr int kTextSize = 512;
inline constexpr int kEraNameSize = 128;
inline constexpr int kExtraHolidayCapacity = 16;

// Base of the store; it holds nothing and never makes a window.
class CCenter {};

// One day rule of the holiday, extra-holiday, almanac-day and user-day tables.
struct DayEntry {
    char name[kTextSize];
    char note[kTextSize];        // detail text for the memo dialog
    int fromYear;                // first year in force, -1 when the file gives none
    int toYear;                  // first year no longer in force (holidays)
    int month;                   // evaluated month in m_year; lunisolar when lunar is 1
    int day;                     // evaluated day in m_year; 0 matches no date
    char expression[kTextSize];  // the rule's date expression
    int lunar;                   // 1 when the expression begins with the old-calendar mark
    int noticeWeeks;             // user days: weeks of notice 0..4
};

// One appointment; a plain record, copied field by field.
struct CSchedule {
    char title[kTextSize] = {};  // one word
    char body[kTextSize] = {};   // lines separated by line feeds
    int year = 0;
    int month = 0;
    int day = 0;          // 0 marks an entry cancelled by an edit
    int noticeWeeks = 0;  // 1..4
};

class CCalendar : public CCenter, public CYearTables {
public:
    CCalendar();
    CCalendar(const CCalendar&) = delete;
    CCalendar& operator=(const CCalendar&) = delete;

    static void ResetDayEntry(DayEntry& entry);
    static int DayOfWeek(int year, int month, int day) { return ::DayOfWeek(year, month, day); }

    // Date expressions: evaluates entry `index` of `table` for m_year into its month, day
    // and lunar flag. A malformed expression is fatal.
    void EvaluateEntry(int index, DayEntry* table);

    // Eras, newest first; an entry covers the dates after its stored date.
    void ReadEraFile(const char* path);
    int FindEra(int year, int month, int day) const;
    int EraStartYear(int index) const;
    const char* EraName(int index) const;
    int EraToWesternYear(const char* name, int eraYear) const;

    // National holidays and the substitute and in-between days derived from them.
    void ReadHolidayFile(const char* path);
    void EvaluateHolidays();
    void ComputeExtraHolidays();
    int FindHoliday(int month, int day) const;
    int FindExtraHoliday(int month, int day) const;

    // Almanac days.
    void ReadAlmanacFile(const char* path);
    void EvaluateAlmanacDays();

    // User days.
    void ReadUserFile(const char* path);
    void EvaluateUserDays();

    // Appointments.
    void ReadScheduleFile(const char* path);
    // Writes the entries dated today or later; a file that cannot be written is fatal.
    void WriteScheduleFile(const char* path);
    // The same write; false, and the old file intact, when it cannot be written.
    bool SaveScheduleFile(const char* path) const;

    // m_year (the displayed and computed year) is a member of CYearTables.
    int m_todayYear = -1;
    int m_month = -1;
    int m_todayMonth = -1;
    int m_day = -1;
    int m_todayDay = -1;
    int m_weekday = -1;
    int m_todayWeekday = -1;

    char m_eraNames[kTableCapacity][kEraNameSize];
    int m_eraYears[kTableCapacity];
    int m_eraMonths[kTableCapacity];
    int m_eraDays[kTableCapacity];
    int m_eraLast = -1;
    char m_eraName[kEraNameSize] = {};
    int m_eraYear = -1;

    DayEntry m_holidays[kTableCapacity];
    DayEntry m_extraHolidays[kExtraHolidayCapacity];
    int m_holidayCount = -1;
    int m_extraHolidayCount = -1;
    DayEntry m_almanacDays[kTableCapacity];
    int m_almanacCount = -1;
    DayEntry m_userDays[kTableCapacity];
    int m_userDayCount = 0;
    CSchedule m_schedules[kTableCapacity];
    int m_scheduleCount = 0;
};

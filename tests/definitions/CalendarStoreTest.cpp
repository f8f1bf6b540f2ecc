/*
 * Pins down the state the calendar and schedule tables start in, what resetting a day entry
 * restores, and that assigning a schedule carries all its fields. The stores are built on the heap
 * because they hold arrays of hundreds of entries. Table capacities are checked while compiling,
 * so a changed size stops the build instead of failing a test.
 */
#include "definitions/CalendarStore.h"
#include "definitions/ScheduleTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(CalendarStore, StartsEmpty)
{
    auto cal = std::make_unique<CCalendar>();
    // These three counts start at -1, while those of user days and schedules start at 0.
    for (int field : {cal->m_year, cal->m_todayYear, cal->m_todayMonth, cal->m_todayDay, cal->m_todayWeekday,
                      cal->m_eraLast, cal->m_holidayCount, cal->m_extraHolidayCount, cal->m_almanacCount})
        EXPECT_EQ(field, -1);
    EXPECT_EQ(cal->m_userDayCount, 0);
    const auto schedules = std::make_unique<ScheduleTable>();  // the schedule store's
    EXPECT_EQ(schedules->m_count, 0);

    for (const DayEntry* table : {cal->m_holidays, cal->m_almanacDays, cal->m_userDays}) {
        // With 512 entries, the step of 97 samples 0, 97, 194, 291, 388 and 485.
        for (int i = 0; i < kTableCapacity; i += 97) {
            EXPECT_EQ(table[i].name, "");
            EXPECT_EQ(table[i].fromYear, -1);
            EXPECT_EQ(table[i].toYear, -1);
            EXPECT_EQ(table[i].month, 0);
            EXPECT_EQ(table[i].lunar, 0);
        }
    }
    // The last entries show that the initial values reach the end of the arrays.
    EXPECT_EQ(cal->m_extraHolidays[kExtraHolidayCapacity - 1].toYear, -1);
    EXPECT_EQ(schedules->m_entries[kTableCapacity - 1].day, 0);
    EXPECT_EQ(schedules->m_entries[0].title, "");
}

TEST(CalendarStore, ResetDayEntryClearsEveryField)
{
    DayEntry entry;
    entry.name = entry.note = entry.expression = "x";
    // 7 is neither of the reset values, -1 for the years and 0 for the other numbers, so a field
    // left untouched fails its check.
    entry.fromYear = entry.toYear = entry.month = entry.day = entry.lunar = entry.noticeWeeks = 7;
    CCalendar::ResetDayEntry(entry);
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.note, "");
    EXPECT_EQ(entry.expression, "");
    EXPECT_EQ(entry.fromYear, -1);
    EXPECT_EQ(entry.toYear, -1);
    EXPECT_EQ(entry.month, 0);
    EXPECT_EQ(entry.day, 0);
    EXPECT_EQ(entry.lunar, 0);
    EXPECT_EQ(entry.noticeWeeks, 0);
}

TEST(CalendarStore, ScheduleAssignmentCopiesEveryField)
{
    CSchedule a;
    a.title = "title";
    a.body = "line1\nline2";
    a.year = 2024;
    a.month = 2;
    a.day = 29;
    a.noticeWeeks = 3;
    // Constructed first and assigned afterwards, so that the assignment operator runs and not the
    // copy constructor.
    CSchedule b;
    b = a;
    EXPECT_EQ(b.title, "title");
    EXPECT_EQ(b.body, "line1\nline2");
    EXPECT_EQ(b.year, 2024);
    EXPECT_EQ(b.month, 2);
    EXPECT_EQ(b.day, 29);
    EXPECT_EQ(b.noticeWeeks, 3);
}

TEST(CalendarStore, CapacitiesAndFieldSizes)
{
    // The null pointer is never followed: sizeof does not evaluate its operand and needs only the
    // member's type.
    CCalendar* cal = nullptr;
    static_assert(sizeof cal->m_holidays / sizeof cal->m_holidays[0] == 512);
    static_assert(sizeof cal->m_extraHolidays / sizeof cal->m_extraHolidays[0] == 16);
    static_assert(sizeof ScheduleTable::m_entries / sizeof ScheduleTable::m_entries[0] == 512);
    SUCCEED();
}

}  // namespace

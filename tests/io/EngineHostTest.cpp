/*
 * Checks the host that supplies the clock and the fatal exit, and the path of the running program.
 * Host() returns whichever host is current: the console one, or a FakeHost for as long as that
 * object lives.
 */
#include "io/EngineHost.h"

#include "calendar/CivilDate.h"
#include "support/FakeHost.h"

#include <gtest/gtest.h>

namespace {

// Fatal ends the process, so EXPECT_EXIT runs it in a child and matches its stderr. The pattern is
// a regular expression: four backslashes in the source match one printed backslash.
TEST(EngineHost, ConsoleHostPrintsTheMessageAndExitsWithThree)
{
    // The message goes to stderr as it is; a control character in it is escaped.
    EXPECT_EXIT(Host().Fatal("旧暦\x1b"), testing::ExitedWithCode(kFatalExitCode), "旧暦\\\\x1b");
}

TEST(EngineHost, ConsoleHostReadsTheLocalClock)
{
    LocalDate today;
    ASSERT_TRUE(Host().LocalToday(today));
    EXPECT_GE(today.year, 2024);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_EQ(today.weekday, DayOfWeek(today.year, today.month, today.day));
}

TEST(EngineHost, DoubleInterceptsTheFatalPathAndRestoresTheConsole)
{
    // Taken before the double exists, so the last check can tell that the very same host is back.
    EngineHost* console = &Host();
    {
        FakeHost host;
        EXPECT_EQ(&Host(), &host);
        EXPECT_THROW(Host().Fatal("x"), FatalCalled);
        host.clockWorks = false;
        LocalDate date;
        EXPECT_FALSE(Host().LocalToday(date));
    }
    EXPECT_EQ(&Host(), console);
}

TEST(EngineHost, OnlyAClockWithinTheCalendarsYearsGivesToday)
{
    FakeHost host;
    const struct {
        LocalDate clock;
        bool today;
    } cases[] = {
        {{1599, 12, 31, 0}, false}, {{1600, 1, 1, 6}, true},   {{2999, 12, 31, 2}, true},
        {{3000, 1, 1, 3}, false},   {{30000, 1, 1, 1}, false},
    };
    for (const auto& k : cases) {
        host.today = k.clock;
        // Filled beforehand, so that a refused clock can be seen to leave the year at 1.
        LocalDate today{1, 2, 3, 4};
        EXPECT_EQ(CalendarToday(today), k.today) << k.clock.year;
        EXPECT_EQ(today.year, k.today ? k.clock.year : 1) << "an out-of-range clock is no today";
    }
    host.clockWorks = false;
    LocalDate today;
    EXPECT_FALSE(CalendarToday(today));
}

TEST(EngineHost, TheProgramsFolderIsThatOfItsPath)
{
    const std::string& path = ProgramPath();
    ASSERT_FALSE(path.empty());
    const std::string folder = FolderOfProgram();
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    // No slash may follow the folder's own, so what remains is the bare file name.
    EXPECT_EQ(path.find('/', folder.size()), std::string::npos);
}

}  // namespace

/*
 * Checks the host that takes fatal errors and gives today's date: first the console one, then the
 * FakeHost that stands in for it while it lives.
 */
#include "calendar/EngineHost.h"

#include "calendar/CivilDate.h"
#include "support/FakeHost.h"

#include <gtest/gtest.h>

namespace {

// Fatal ends the process, so EXPECT_EXIT runs it in a child and checks its exit code and stderr
// there.
TEST(EngineHost, ConsoleHostPrintsTheMessageAndExitsWithThree)
{
    // The message is CP932 on the way in and UTF-8 on stderr.
    EXPECT_EXIT(Host().Fatal("\x8b\x8c\x97\xef"), testing::ExitedWithCode(kFatalExitCode), "旧暦");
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
    EngineHost* console = &Host();
    {
        // The inner scope destroys the double before the last check, which expects the console
        // host back.
        FakeHost host;
        EXPECT_EQ(&Host(), &host);
        EXPECT_THROW(Host().Fatal("x"), FatalCalled);
        host.clockWorks = false;
        LocalDate date;
        EXPECT_FALSE(Host().LocalToday(date));
    }
    EXPECT_EQ(&Host(), console);
}

}  // namespace

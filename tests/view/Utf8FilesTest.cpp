// The window on definition files saved as UTF-8 by a desktop editor.
#include "controls/EventList.h"
#include "support/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

class Utf8FilesTest : public WindowTest {};

TEST_F(Utf8FilesTest, NamesShowInTheLists)
{
    host.today = {2009, 5, 1, 5};
    for (const std::string mark : {"\xEF\xBB\xBF", ""}) {
        SCOPED_TRACE(mark.empty() ? "without a byte-order mark" : "with a byte-order mark");
        bytesOf["Usr.Def"] =
            mark + "母の誕生日 1950 / 5/10 2\n{\n花を贈る\n}\n\xF0\xA0\xAE\xB7野家の日 2000 / 5/10 0\n";
        bytesOf["Schedule.Def"] = mark + "歯医者 2009/05/10 1\n{\n午後三時\n}\n";
        OpenWindow({});
        Show(2009, 5, 10);
        const CEventList& events = *view->m_eventList;
        ASSERT_EQ(events.RowCount(), 2);
        EXPECT_EQ(events.RowText(0, 0), "母の誕生日");
        EXPECT_EQ(events.RowText(1, 0), "𠮷野家の日");
        EXPECT_EQ(Calendar().m_userDays[0].note, "花を贈る");
        const CEventList& schedules = *view->m_scheduleList;
        ASSERT_EQ(schedules.RowCount(), 2);
        EXPECT_EQ(schedules.RowText(0, 1), "母の誕生日");
        EXPECT_EQ(schedules.RowText(1, 1), "歯医者");
        CloseWindow();
    }
}

}  // namespace

#include "support/DocumentFixture.h"
#include "viewmodel/AppointmentMarks.h"
#include "viewmodel/CalendarViewModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Utf8(const std::vector<std::string>& texts)
{
    std::vector<std::string> out;
    for (const std::string& t : texts)
        out.push_back(t);
    return out;
}

// The cells of the grid and the week row carry their day's titles in file order, across the
// year's end, and say how many; a day without any says nothing more than before.
TEST_F(DocumentTest, CellsCarryTheirDaysAppointments)
{
    host.today = {2009, 12, 1, 2};
    auto doc = Open({.schedule = "仕事始め            2010/01/04\t1\n{\n\n}\n"
                                 "新年会              2010/01/02\t2\n{\n\n}\n"
                                 "買い物              2010/01/02\t1\n{\n\n}\n"
                                 "会議                2009/12/01\t1\n{\n\n}\n"});
    const CalendarView v = RefreshView(doc->Query(), {2009, 12, 30});
    const struct {
        DateTriple date;
        std::vector<std::string> titles;
    } cases[] = {
        {{2009, 12, 1}, {"会議"}},
        {{2010, 1, 2}, {"新年会", "買い物"}},
        {{2010, 1, 4}, {"仕事始め"}},
        {{2009, 12, 2}, {}},
    };
    for (const auto& k : cases) {
        bool found = false;
        for (const DayCell& cell : v.grid) {
            if (DayNumber(cell.date) != DayNumber(k.date))
                continue;
            found = true;
            EXPECT_EQ(Utf8(cell.appointments), k.titles) << k.date.day;
            const std::string name = cell.name;
            const std::string count = k.titles.empty() ? "" : " 予定 " + std::to_string(k.titles.size()) + "件";
            EXPECT_EQ(name.substr(name.size() - count.size()), count) << name;
            EXPECT_EQ(name.find("予定") == std::string::npos, k.titles.empty()) << name;
        }
        EXPECT_TRUE(found) << k.date.day;
    }
    // The week of Dec 27 .. Jan 2: Saturday is Jan 2, seen from December.
    EXPECT_EQ(Utf8(v.week[6].appointments), (std::vector<std::string>{"新年会", "買い物"}));
    EXPECT_NE(v.week[6].name.find(" 予定 2件"), std::string::npos);
    EXPECT_TRUE(v.week[0].appointments.empty());
}

TEST(AppointmentCount, SaysHowMany)
{
    EXPECT_EQ(AppointmentCount(0), "");
    EXPECT_EQ(AppointmentCount(1), " 予定 1件");
    EXPECT_EQ(AppointmentCount(12), " 予定 12件");
}

}  // namespace

// Days of solar terms and moon phases near midnight as the panel shows them: the days the
// table of corrections moves (instants from python3-ephem 4.1.4, tools/sky_corrections.py;
// 立春 2021 and 夏至 2023 as the national almanac lists them), and the days it leaves to the
// series: within 60 s of midnight, before 1873 and after 2100.

#include "support/DocumentFixture.h"
#include "viewmodel/CalendarViewModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const std::vector<EventRow>& rows)
{
    std::vector<std::string> names;
    for (const EventRow& r : rows)
        names.push_back(r.text);
    return names;
}

// The phase text that ends the moon line, "" when the day has none.
std::string PhaseMark(const std::string& moonLine)
{
    const std::string utf8 = moonLine;
    const auto mark = utf8.find('[');
    return mark == std::string::npos ? "" : utf8.substr(mark);
}

TEST_F(DocumentTest, SkyDaysInThePanel)
{
    auto doc = Open({.almanac = "節分 Deg315-1\n立春 Deg315\n夏至 Deg90\n雨水 Deg330\n秋分 Deg180\n白露 Deg165\n",
                     .user = "満月探し 1800 / 4/1<満月 0\n上弦探し 1800 / 11/16=上弦 0\n"});
    const struct {
        DateTriple date;
        const char* oldDate;  // the old-date line; nullptr: not the point of the case
        const char* phase;
        std::vector<std::string> events;
    } cases[] = {
        // 立春 2021-02-03 23:58 JST: 節分 on the 2nd (the series: 2-03 and 2-04).
        {{2021, 2, 2}, nullptr, "", {"節分"}},
        {{2021, 2, 3}, nullptr, "", {"立春"}},
        {{2021, 2, 4}, nullptr, "", {}},
        {{2023, 6, 21}, nullptr, "", {"夏至"}},  // 23:58
        {{2023, 6, 22}, nullptr, "", {}},
        // New moons that begin a month: 2012-06-20 00:02, 2035-01-10 00:03, 2044-11-19 23:57.
        {{2012, 6, 19}, " 旧  4月30日 先負", "", {}},
        {{2012, 6, 20}, " 旧  5月 1日 大安", "[新月]", {}},
        {{2035, 1, 9}, " 旧 11月30日 仏滅", "", {}},
        {{2035, 1, 10}, " 旧 12月 1日 赤口", "[新月]", {}},
        {{2044, 11, 19}, " 旧 10月 1日 仏滅", "[新月]", {}},
        {{2044, 11, 20}, " 旧 10月 2日 大安", "", {}},
        // The full moon of 2009-04-09 23:56 and the first quarter of 2018-11-15 23:54, also
        // as the seeks find them (4/1<満月, 11/16=上弦).
        {{2009, 4, 9}, nullptr, "[満月]", {"満月探し"}},
        {{2009, 4, 10}, nullptr, "", {}},
        {{2018, 11, 15}, nullptr, "[上弦]", {"上弦探し"}},
        {{2018, 11, 16}, nullptr, "", {}},
        // Within 60 s of midnight the series' day stays: 雨水 2030-02-18 23:59:40, the first
        // quarter of 2024-02-17 00:00:54.
        {{2030, 2, 18}, nullptr, "[満月]", {}},
        {{2030, 2, 19}, nullptr, "", {"雨水"}},
        {{2024, 2, 16}, nullptr, "[上弦]", {}},
        {{2024, 2, 17}, nullptr, "", {}},
        // Before 1873 and after 2100 the series alone decide: the ephemeris puts the new moons
        // on 1872-01-10 23:58 and 2120-12-20 23:55, 秋分 1855 on 09-23 23:58, 白露 2117 on
        // 09-07 23:54, the full moon of 2111-11-16 on the 15th, 23:51.
        {{1872, 1, 11}, " 旧 12月 1日 赤口", "[新月]", {}},
        {{1855, 9, 24}, nullptr, "", {"秋分"}},
        {{2120, 12, 21}, " 旧 11月 1日 大安", "[新月]", {}},
        {{2117, 9, 8}, nullptr, "", {"白露"}},
        {{2111, 11, 16}, nullptr, "[満月]", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                     std::to_string(c.date.day));
        const InfoPanel panel = RefreshView(doc->Query(), c.date).panel;
        if (c.oldDate) {
            EXPECT_EQ(panel.oldDate, c.oldDate);
        }
        EXPECT_EQ(PhaseMark(panel.moon), c.phase);
        EXPECT_EQ(Names(panel.events), c.events);
    }
}

}  // namespace

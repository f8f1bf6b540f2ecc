#include "support/DocumentFixture.h"
#include "viewmodel/CalendarViewModel.h"
#include "viewmodel/KoyomiLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ViewOptions kOff{};
const ViewOptions kOn{.koyomi = true};

// The old-date line gains the day's 干支 with the layer on; off, nothing of it shows.
TEST_F(DocumentTest, KanshiJoinsTheOldDateLine)
{
    auto doc = Open({});
    const struct {
        DateTriple date;
        const char* oldDate;
        const char* withKanshi;
    } cases[] = {
        {{2024, 1, 1}, " 旧 11月20日 赤口", " 旧 11月20日 赤口 甲子"},
        {{2000, 1, 1}, " 旧 11月25日 大安", " 旧 11月25日 大安 戊午"},
        // A leap month's line, the longest there is.
        {{2009, 7, 1}, " 旧 閏 5月 9日 先勝", " 旧 閏 5月 9日 先勝 丁未"},
        {{2026, 12, 31}, " 旧 11月23日 先負", " 旧 11月23日 先負 己卯"},
    };
    for (const auto& k : cases) {
        const InfoPanel off = RefreshView(doc->Query(), k.date, kOff).panel;
        const InfoPanel on = RefreshView(doc->Query(), k.date, kOn).panel;
        EXPECT_EQ(cp932::ToUtf8(off.oldDate), k.oldDate);
        EXPECT_EQ(off.oldDateKanshi, "");
        EXPECT_EQ(on.oldDate, off.oldDate);  // the line the view falls back on
        EXPECT_EQ(cp932::ToUtf8(on.oldDateKanshi), k.withKanshi);
    }
}

std::vector<std::string> Rows(const std::vector<EventRow>& rows)
{
    std::vector<std::string> out;
    for (const EventRow& r : rows)
        out.push_back(cp932::ToUtf8(r.text) + " " + std::to_string(r.event.kind));
    return out;
}

// The selected days are rows of their own kind where the day query put them, with the layer
// on only; the week marks stand for 天赦日 and 一粒万倍日 alone.
TEST(KoyomiLayer, SelectedDayRowsAndMarks)
{
    const std::string almanac = Sjis("冬至"), tensha = Sjis("天赦日"), ichiryu = Sjis("一粒万倍日"),
                      tora = Sjis("寅の日"), user = Sjis("私の日");
    DayFacts facts;
    facts.events = {
        {.kind = KindAlmanacDay, .index = 0, .name = almanac.c_str()},
        {.kind = KindSelectedDay, .index = 3, .name = tensha.c_str()},
        {.kind = KindSelectedDay, .index = 0, .name = ichiryu.c_str()},
        {.kind = KindSelectedDay, .index = 5, .name = tora.c_str()},
        {.kind = KindUserDay, .index = 0, .name = user.c_str()},
        {.kind = KindSchedule, .index = 0, .name = user.c_str()},
    };
    EXPECT_EQ(Rows(DayEvents(facts, kOff)), (std::vector<std::string>{"冬至 0", "私の日 3"}));
    EXPECT_EQ(Rows(DayEvents(facts)), Rows(DayEvents(facts, kOff)));
    EXPECT_EQ(Rows(DayEvents(facts, kOn)),
              (std::vector<std::string>{"冬至 0", "天赦日 5", "一粒万倍日 5", "寅の日 5", "私の日 3"}));

    std::vector<std::string> marks;
    for (const Event& e : facts.events)
        marks.push_back(cp932::ToUtf8(WeekMarkOf(e)));
    EXPECT_EQ(marks, (std::vector<std::string>{"", "天", "万", "", "", ""}));
    // A user day of the same name marks nothing.
    EXPECT_EQ(WeekMarkOf({.kind = KindUserDay, .name = tensha.c_str()}), "");
}

}  // namespace

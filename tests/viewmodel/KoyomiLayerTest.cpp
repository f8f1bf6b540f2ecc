#include "support/DocumentFixture.h"
#include "viewmodel/CalendarViewModel.h"
#include "viewmodel/KoyomiLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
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
        EXPECT_EQ(off.oldDate, k.oldDate);
        EXPECT_EQ(off.oldDateKanshi, "");
        EXPECT_EQ(on.oldDate, off.oldDate);  // the line the view falls back on
        EXPECT_EQ(on.oldDateKanshi, k.withKanshi);
    }
}

std::vector<std::string> Rows(const std::vector<EventRow>& rows)
{
    std::vector<std::string> out;
    for (const EventRow& r : rows)
        out.push_back(r.text + " " + std::to_string(r.event.kind));
    return out;
}

// The selected days are rows of their own kind where the day query put them, with the layer
// on only; the week marks stand for 天赦日 and 一粒万倍日 alone.
TEST(KoyomiLayer, SelectedDayRowsAndMarks)
{
    const std::string almanac = "冬至", tensha = "天赦日", ichiryu = "一粒万倍日", tora = "寅の日", user = "私の日";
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
        marks.emplace_back(WeekMarkOf(e));
    EXPECT_EQ(marks, (std::vector<std::string>{"", "天", "万", "", "", ""}));
    // A user day of the same name marks nothing.
    EXPECT_EQ(WeekMarkOf({.kind = KindUserDay, .name = tensha.c_str()}), "");
}

}  // namespace

namespace {

// The shipped selected days, with the layer on and off.
class ShippedKoyomiTest : public DocumentTest {
protected:
    void SetUp() override
    {
        std::ifstream file(std::string(TAVRINE_DATA_DIR) + "暦注.Def", std::ios::binary);
        bytesOf["暦注.Def"] = {std::istreambuf_iterator<char>(file), {}};
        ASSERT_FALSE(bytesOf["暦注.Def"].empty());
        host.today = {2009, 6, 15, 1};
        doc = Open({});
    }
    std::unique_ptr<CTavrineDoc> doc;
};

std::vector<std::string> SelectedRows(const std::vector<EventRow>& rows)
{
    std::vector<std::string> out;
    for (const EventRow& r : rows) {
        if (r.event.kind == KindSelectedDay)
            out.push_back(r.text);
    }
    return out;
}

TEST_F(ShippedKoyomiTest, PanelListsTheDaysSelectedDays)
{
    const struct {
        DateTriple date;
        std::vector<std::string> selected;
    } cases[] = {
        {{2024, 1, 1}, {"一粒万倍日", "天赦日", "甲子の日"}},
        {{2026, 12, 16}, {"一粒万倍日", "天赦日", "甲子の日"}},
        // 啓蟄: the day begins the new solar month.
        {{2026, 3, 5}, {"一粒万倍日", "三隣亡", "天赦日", "寅の日"}},
        {{2026, 1, 2}, {"一粒万倍日"}},
        {{2026, 1, 3}, {}},
    };
    for (const auto& k : cases) {
        const InfoPanel on = RefreshView(doc->Query(), k.date, kOn).panel;
        const InfoPanel off = RefreshView(doc->Query(), k.date, kOff).panel;
        EXPECT_EQ(SelectedRows(on.events), k.selected) << k.date.month << '-' << k.date.day;
        EXPECT_EQ(SelectedRows(off.events), std::vector<std::string>{});
        // The other rows stay as they are, in their order, before and after the selected days.
        std::vector<EventRow> others = on.events;
        std::erase_if(others, [](const EventRow& r) { return r.event.kind == KindSelectedDay; });
        EXPECT_EQ(Rows(others), Rows(off.events));
    }
}

// Week mode marks the days that begin things well: 天赦日 before 一粒万倍日, both named.
TEST_F(ShippedKoyomiTest, WeekCellsMarkTenshanichiAndIchiryuManbaibi)
{
    const DateTriple shown{2024, 1, 3};  // the week of 2023-12-31 to 2024-01-06
    const WeekRow off = RefreshView(doc->Query(), shown, kOff).week;
    const WeekRow on = RefreshView(doc->Query(), shown, kOn).week;
    std::vector<std::string> marks, names;
    for (std::size_t i = 0; i < on.size(); ++i) {
        EXPECT_EQ(on[i].text, off[i].text);  // the text the view falls back on
        EXPECT_TRUE(off[i].marks.empty() && off[i].mark.empty());
        marks.push_back(on[i].mark);
        names.push_back(on[i].name);
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"万", "天", "", "", "", "", ""}));
    EXPECT_EQ(names[0], "12月31日 日曜日 大安 一粒万倍日");
    EXPECT_EQ(names[1], "1月1日 月曜日 赤口 天赦日 一粒万倍日");
    EXPECT_EQ(names[2], off[2].name);
}

}  // namespace

#include "support/DocumentFixture.h"
#include "viewmodel/DayNotice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The notice as one text: the title, then the items, one a line; "" for nothing to tell.
std::string Text(const DayNotice& notice)
{
    return notice.Empty() ? std::string() : notice.title + "\n" + notice.Body();
}

TEST_F(DocumentTest, DayNoticeTellsTodayAndTheNoticesThatBegin)
{
    host.today = {2026, 12, 18, 5};
    auto doc = Open({.user = "記念日 2000 / 12/18 0\n週前の日 2000 / 12/25 1\n",
                     .schedule = "歯医者 2026/12/18 1\n"
                                 "会議 2026/12/25 1\n"  // seven days: its notice begins
                                 "前日 2026/12/24 1\n"  // six days: it began yesterday
                                 "翌日 2026/12/26 1\n"  // eight days: tomorrow
                                 "二週 2027/01/01 2\n"  // fourteen days, over the year's end
                                 "四週 2027/01/15 4\n"  // twenty-eight days, the farthest notice
                                 "一週 2027/01/01 1\n"  // fourteen days but one week's notice
                                 "夕方 2026/12/18 3\n"
                                 "年末 2999/12/31 1\n"
                                 "年末前 2999/12/24 1\n"});
    const struct {
        DateTriple day;
        const char* text;
    } cases[] = {
        // The day's user days, then its appointments in table order, then the notices nearest first;
        // the six-day labels are the panel's (tavrine-cal day).
        {{2026, 12, 18},
         "12月18日(金) 友引\n記念日\n歯医者\n夕方\nあと1週間: 会議 (12/25)\nあと2週間: 二週 (1/1)\n"
         "あと4週間: 四週 (1/15)"},
        // A user day's notice weeks give no notice; the appointment's do.
        {{2026, 12, 19}, "12月19日(土) 先負\nあと1週間: 翌日 (12/26)"},
        {{2026, 12, 25}, "12月25日(金) 先負\n週前の日\n会議\nあと1週間: 一週 (1/1)"},
        {{2026, 12, 20}, ""},
        // The calendar's last days: nothing is looked for beyond them.
        {{2999, 12, 24}, "12月24日(火) 赤口\n年末前\nあと1週間: 年末 (12/31)"},
        {{2999, 12, 31}, "12月31日(火) 友引\n年末"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.day.year) + "-" + std::to_string(c.day.month) + "-" + std::to_string(c.day.day));
        const DayNotice notice = NoticeOf(doc->Query(), c.day);
        EXPECT_EQ(Text(notice), c.text);
        EXPECT_EQ(DayNumber(notice.date), DayNumber(c.day));
    }
}

TEST_F(DocumentTest, DayNoticeItemsCarryTheirEvents)
{
    host.today = {2026, 12, 18, 5};
    auto doc = Open({.user = "記念日 2000 / 12/18 0\n", .schedule = "歯医者 2026/12/18 1\n会議 2026/12/25 1\n"});
    const DayNotice notice = NoticeOf(doc->Query(), {2026, 12, 18});
    ASSERT_EQ(notice.items.size(), 3u);
    const struct {
        NoticeItemKind kind;
        EventKind event;
        int day;
    } expected[] = {
        {NoticeItemKind::Today, KindUserDay, 18},
        {NoticeItemKind::Today, KindSchedule, 18},
        {NoticeItemKind::Ahead, KindSchedule, 25},
    };
    for (std::size_t i = 0; i < notice.items.size(); ++i) {
        EXPECT_EQ(notice.items[i].kind, expected[i].kind) << i;
        EXPECT_EQ(notice.items[i].event.kind, expected[i].event) << i;
        EXPECT_EQ(notice.items[i].event.date.day, expected[i].day) << i;
    }
    EXPECT_EQ(notice.items[2].event.name, "会議");
}

}  // namespace

// The selected days: the shipped 暦注.Def against published almanacs, each kind of rule, the
// reader's behaviour for lines that are not rules and for a file that is not there.

#include "support/DateText.h"
#include "support/DocumentFixture.h"
#include "viewmodel/InfoPanelModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ShippedSelectedDays()
{
    std::ifstream in(std::string(TAVRINE_DATA_DIR) + "暦注.Def", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SelectedDaysTest : public DocumentTest {
protected:
    std::unique_ptr<CTavrineDoc> OpenShipped()
    {
        bytesOf["暦注.Def"] = ShippedSelectedDays();
        return Open({}, ScheduleWriteBack::Never);
    }

    // The day's selected days as the dump sees it (the day displayed).
    static std::string On(const CTavrineDoc& doc, const DateTriple& date)
    {
        return NamesOn(doc, date, date, KindSelectedDay);
    }

    // The days "M/D" of a year on which a name falls.
    static std::vector<std::string> DaysOfYear(const CTavrineDoc& doc, int year, const std::string& name)
    {
        std::vector<std::string> days;
        for (DateTriple d{year, 1, 1}; d.year == year; d = AddDays(d, 1)) {
            if (("," + On(doc, d) + ",").find("," + name + ",") != std::string::npos)
                days.push_back(std::to_string(d.month) + "/" + std::to_string(d.day));
        }
        return days;
    }
};

// 2026 as the almanacs print it: 64 一粒万倍日, the days of a 節 wholly in the new solar
// month, and the six 天赦日.
TEST_F(SelectedDaysTest, Year2026AsPublished)
{
    auto doc = OpenShipped();
    const std::vector<std::string> ichiryu = DaysOfYear(*doc, 2026, "一粒万倍日");
    EXPECT_EQ(ichiryu.size(), 64u);
    for (const char* termDay : {"1/5", "3/5", "5/5", "7/7", "9/7", "11/7"})
        EXPECT_NE(std::find(ichiryu.begin(), ichiryu.end(), termDay), ichiryu.end()) << termDay;
    EXPECT_EQ(DaysOfYear(*doc, 2026, "天赦日"),
              (std::vector<std::string>{"3/5", "5/4", "5/20", "7/19", "10/1", "12/16"}));
}

// One day of each kind of rule in the shipped file, with every name that falls on it, in the
// file's order.
TEST_F(SelectedDaysTest, ShippedRulesOfEachKind)
{
    auto doc = OpenShipped();
    const struct {
        DateTriple date;
        const char* names;
    } cases[] = {
        {{2024, 1, 1}, "一粒万倍日,天赦日,甲子の日"},     // 子月 子, winter 甲子, 甲子 alone
        {{2024, 1, 3}, "三隣亡,寅の日"},                  // 子月 寅; 寅 alone
        {{2024, 1, 6}, "巳の日,己巳の日"},                // 小寒: 丑月 from its day on
        {{2024, 1, 21}, "十方暮"},                        // 甲申, the run's first day
        {{2024, 1, 29}, "十方暮"},                        // 壬辰, the day before 天一天上
        {{2024, 1, 30}, "巳の日,天一天上,十方暮"},        // 癸巳: one run begins, one ends
        {{2024, 2, 14}, "天一天上"},                      // 戊申, its last day
        {{2024, 2, 15}, ""},                              // 己酉
        {{2024, 2, 18}, "八専"},                          // 壬子
        {{2024, 2, 19}, "一粒万倍日"},                    // 癸丑: a 間日 of 八専; 寅月 丑
        {{2024, 2, 29}, "三隣亡,八専"},                   // 癸亥: 寅月 亥, 八専's last day
        {{2024, 2, 26}, "庚申の日,八専"},                 // 庚申, within 八専
        {{2024, 2, 12}, "一粒万倍日,天一天上,不成就日"},  // 旧1月3日
        {{2023, 3, 23}, "不成就日"},                      // 旧閏2月2日: a leap month as its month
        {{2021, 2, 2}, "巳の日"},                         // 丑月: 立春 fell on 2021-02-03
        {{2021, 2, 3}, "一粒万倍日,不成就日"},            // 寅月 午 (丑月: 三隣亡); 旧12月22日
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateText(c.date));
        EXPECT_EQ(On(*doc, c.date), c.names);
    }
}

// Several rules of one name: the day shows the name once, as the first of its rules that
// falls on it, with the name's note wherever its block stands. Scopes and days may be parted by
// "・" or blanks; a UTF-8 file reads the same.
TEST_F(SelectedDaysTest, ANameOnceADayWithItsNote)
{
    bytesOf["暦注.Def"] =
        "吉日 寅\n吉日 春 甲子\n{\n寅の吉日\n}\n凶日 旧1月・旧2月 1　2\n除日 丙子～己卯 除く 丁丑\n";  // UTF-8
    auto doc = Open({}, ScheduleWriteBack::Never);
    const struct {
        DateTriple date;
        const char* names;
        int firstIndex;
    } cases[] = {
        {{2024, 2, 20}, "吉日", 0},  // 甲寅 in spring: rule 0 first
        {{2024, 3, 1}, "吉日", 1},   // 甲子 in spring: rule 1 alone, with the name's note
        {{2024, 2, 10}, "凶日", 2},  // 旧1月1日
        {{2024, 3, 11}, "凶日", 2},  // 旧2月2日
        {{2024, 3, 12}, "", -1},     // 旧2月3日
        {{2024, 1, 13}, "除日", 3},  // 丙子
        {{2024, 1, 14}, "", -1},     // 丁丑, left out
        {{2024, 1, 16}, "除日", 3},  // 己卯
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateText(c.date));
        const DayFacts facts = doc->Query().Facts(c.date, c.date);
        EXPECT_EQ(NamesOn(*doc, c.date, c.date, KindSelectedDay), c.names);
        const auto first = std::find_if(facts.events.begin(), facts.events.end(),
                                        [](const Event& e) { return e.kind == KindSelectedDay; });
        EXPECT_EQ(first == facts.events.end() ? -1 : first->index, c.firstIndex);
        if (first != facts.events.end() && first->index < 2) {
            EXPECT_EQ(first->note, "寅の吉日\n");
        }
    }
    // After the almanac days, before the user days.
    bytesOf.clear();
    DefinitionTexts texts{.almanac = "立春 Deg315\n", .selected = "戌の日 戌\n", .user = "記念日 2000 / 2/4 1\n"};
    doc = Open(texts, ScheduleWriteBack::Never);
    std::vector<EventKind> kinds;
    for (const Event& e : doc->Query().Facts({2024, 2, 4}, {2024, 2, 4}).events)
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<EventKind>{KindAlmanacDay, KindSelectedDay, KindUserDay}));
}

// A line that is not a rule gets the reader's message with its number; comments and blank
// lines are no rules.
TEST_F(SelectedDaysTest, ALineThatIsNotARule)
{
    const char* lines[] = {
        "名前",                     // no days
        "名前 寅月",                // a scope without days
        "名前 甲丑",                // no such 干支
        "名前 旧13月 3",            // no such month
        "名前 旧1月 31",            // no such old day
        "名前 旧1月 寅",            // a branch with an old month
        "名前 寅月 3",              // an old day with a solar month
        "名前 寅月 旧1月 3",        // both kinds of scope
        "名前 子 寅月",             // a scope after the days
        "名前 子 除く",             // nothing left out
        "名前 除く 子",             // nothing to leave out from
        "名前 旧1月 3 除く 5",      // days of an old month are not left out
        "名前 甲子～乙",            // a run's end that is no 干支
        "名前 子 除く 寅 除く 卯",  // twice
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::string message;
        try {
            Open({.selected = std::string("寅の日 寅 ; 一行目\n") + line + "\n"}, ScheduleWriteBack::Never);
        } catch (const FatalCalled& fatal) {
            message = fatal.message;
        }
        EXPECT_EQ(message, "暦注定義ファイルが開けません（2行目を読めません）");
    }
}

// A file that is not there holds no selected days; one that is there and cannot be read is
// the file's message.
TEST_F(SelectedDaysTest, NoFileNoSelectedDays)
{
    Open({}, ScheduleWriteBack::Never).reset();
    std::filesystem::remove(folder.Path("暦注.Def"));
    auto doc = std::make_unique<CTavrineDoc>(ScheduleWriteBack::Never);
    EXPECT_EQ(doc->m_calendar.m_selectedDayCount, 0);
    EXPECT_EQ(On(*doc, {2024, 1, 1}), "");

    std::filesystem::create_directory(folder.Path("暦注.Def"));
    std::string message;
    try {
        std::make_unique<CTavrineDoc>(ScheduleWriteBack::Never);
    } catch (const FatalCalled& fatal) {
        message = fatal.message;
    }
    EXPECT_EQ(message, "暦注定義ファイルが開けません");
}

// The window's panel does not show them yet: the day's list and the four weeks' list are what
// they are without the file.
TEST_F(SelectedDaysTest, ThePanelLeavesThemOutWhileTheLayerIsOff)
{
    DefinitionTexts texts{.almanac = "立春 Deg315\n", .user = "記念日 2000 / 2/4 1\n"};
    const auto rows = [](const InfoPanel& panel) {
        std::string said;
        for (const EventRow& row : panel.events)
            said += std::to_string(row.event.kind) + row.text + ";";
        for (const ScheduleRow& row : panel.schedules)
            said += std::to_string(row.event.kind) + row.dayText + row.text + ";";
        return said;
    };
    const std::string without = rows(FillInfoPanel(Open(texts, ScheduleWriteBack::Never)->Query(), {2024, 2, 4}));
    texts.selected = "戌の日 戌\n寅の日 寅\n";
    auto doc = Open(texts, ScheduleWriteBack::Never);
    ASSERT_EQ(On(*doc, {2024, 2, 4}), "戌の日");
    EXPECT_EQ(rows(FillInfoPanel(doc->Query(), {2024, 2, 4})), without);
}

}  // namespace

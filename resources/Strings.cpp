#include "Strings.h"

#include "Ids.h"

#include <algorithm>
#include <iterator>

namespace {

struct StringEntry {
    int id;
    std::string_view text;
};

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {ids::kMainResource, "Tavrine\n\nTavrine\n\n\nTavrine.Document\nTavrine Document"},
    {32771, "１月を表示\n１月を表示"},
    {32772, "２月を表示\n２月を表示"},
    {32773, "３月を表示\n３月を表示"},
    {32774, "４月を表示\n４月を表示"},
    {32775, "５月を表示\n５月を表示"},
    {32776, "６月を表示\n６月を表示"},
    {32777, "７月を表示\n７月を表示"},
    {32778, "８月を表示\n８月を表示"},
    {32779, "９月を表示\n９月を表示"},
    {32780, "１０月を表示\n１０月を表示"},
    {32781, "１１月を表示\n１１月を表示"},
    {32782, "１２月を表示\n１２月を表示"},
    {ids::kNextYear, "翌年に移動\n翌年に移動"},
    {ids::kPreviousYear, "前年に移動\n前年に移動"},
    {ids::kPreviousDay, "前の日に移動\n前の日に移動"},
    {ids::kNextDay, "次の日へ移動\n次の日へ移動"},
    {ids::kPreviousWeek, "前の週に移動\n前の週に移動"},
    {ids::kNextWeek, "次の週に移動\n次の週に移動"},
    {ids::kPreviousMonth, "前の月に移動\n前の月に移動"},
    {ids::kNextMonth, "次の月に移動\n次の月に移動"},
    {ids::kToday, "今日の日付に戻る\n今日の日付に戻る"},
    {ids::kDirectDate, "指定の日付に移動\n指定の日付に移動"},
    {ids::kModeFull, "フルモード\nフルモード"},
    {ids::kModeWeek, "週間表示モード\n週間表示モード"},  // our tooltip: the button deserves one
    {ids::kModeMonth, "月間モード\n月間モード"},
    {ids::kEraConvert, "西暦⇔元号変換"},
    {ids::kAppTitleString, "Tavrine"},
    {57346, "IDC_DAY_CTRL01"},
    {57347, "IDC_DAY_CTRL02"},
    {57348, "IDC_DAY_CTRL03"},
    {57349, "IDC_DAY_CTRL04"},
    {57350, "IDC_DAY_CTRL05"},
    {57351, "IDC_DAY_CTRL06"},
    {57352, "IDC_DAY_CTRL07"},
    {57353, "IDC_DAY_CTRL08"},
    {57354, "IDC_DAY_CTRL09"},
    {57355, "IDC_DAY_CTRL10"},
    {57356, "IDC_DAY_CTRL11"},
    {57357, "IDC_DAY_CTRL12"},
    {57358, "IDC_DAY_CTRL13"},
    {57359, "IDC_DAY_CTRL14"},
    {57360, "IDC_DAY_CTRL15"},
    {57361, "IDC_DAY_CTRL16"},
    {57362, "IDC_DAY_CTRL17"},
    {57363, "IDC_DAY_CTRL18"},
    {57364, "IDC_DAY_CTRL19"},
    {57365, "IDC_DAY_CTRL20"},
    {57366, "IDC_DAY_CTRL21"},
    {57367, "IDC_DAY_CTRL22"},
    {57368, "IDC_DAY_CTRL23"},
    {57369, "IDC_DAY_CTRL24"},
    {57370, "IDC_DAY_CTRL25"},
    {57371, "IDC_DAY_CTRL26"},
    {57372, "IDC_DAY_CTRL27"},
    {57373, "IDC_DAY_CTRL28"},
    {57374, "IDC_DAY_CTRL29"},
    {57375, "IDC_DAY_CTRL30"},
    {57376, "IDC_DAY_CTRL31"},
    {57377, "IDC_DAY_CTRL32"},
    {57378, "IDC_DAY_CTRL33"},
    {57379, "IDC_DAY_CTRL34"},
    {57380, "IDC_DAY_CTRL35"},
    {57381, "IDC_DAY_CTRL36"},
    {57382, "IDC_DAY_CTRL37"},
    {57383, "IDC_DAY_CTRL38"},
    {57384, "IDC_DAY_CTRL39"},
    {57385, "IDC_DAY_CTRL40"},
    {57386, "IDC_DAY_CTRL41"},
    {57387, "IDC_DAY_CTRL42"},
    {57388, "IDC_WEEK_CTRL01"},
    {57389, "IDC_WEEK_CTRL02"},
    {57390, "IDC_WEEK_CTRL03"},
    {57391, "IDC_WEEK_CTRL04"},
    {57392, "IDC_WEEK_CTRL05"},
    {57393, "IDC_WEEK_CTRL06"},
    {57394, "IDC_WEEK_CTRL07"},
    {ids::kYearAndMonthCtrl, "IDC_YEAR_AND_MONTH_CTRL"},
    {ids::kJapaneseCtrl, "IDC_JAPANESE_CTRL"},
    {ids::kOldDateCtrl, "IDC_OLD_DATE_CTRL"},
    {ids::kMoonCtrl, "IDC_MOON"},
    {ids::kEventList, "IDC_EVENT_LIST"},
};

// The lookup is a binary search: ids strictly increasing.
static_assert(std::adjacent_find(std::begin(kStrings), std::end(kStrings),
                                 [](const StringEntry& a, const StringEntry& b) { return a.id >= b.id; }) ==
                  std::end(kStrings),
              "the string table must be sorted by id, each id once");

}  // namespace

std::string_view StringResource(int id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry& e, int key) { return e.id < key; });
    return it != std::end(kStrings) && it->id == id ? it->text : std::string_view();
}

std::string_view TooltipOf(int id)
{
    const std::string_view text = StringResource(id);
    const std::size_t lineBreak = text.find('\n');
    return lineBreak == std::string_view::npos ? std::string_view() : text.substr(lineBreak + 1);
}

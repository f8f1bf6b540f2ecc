/*
 * Looks up the prompts and tooltips of toolbar commands in a constant table sorted by id. The
 * search depends on that order, so a static_assert stops the build when neighbouring ids are equal
 * or out of order. TooltipOf builds on StringResource and cuts out the part after the line break.
 */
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
    {ids::kShowJanuary, "１月を表示\n１月を表示"},
    {ids::kShowJanuary + 1, "２月を表示\n２月を表示"},
    {ids::kShowJanuary + 2, "３月を表示\n３月を表示"},
    {ids::kShowJanuary + 3, "４月を表示\n４月を表示"},
    {ids::kShowJanuary + 4, "５月を表示\n５月を表示"},
    {ids::kShowJanuary + 5, "６月を表示\n６月を表示"},
    {ids::kShowJanuary + 6, "７月を表示\n７月を表示"},
    {ids::kShowJanuary + 7, "８月を表示\n８月を表示"},
    {ids::kShowJanuary + 8, "９月を表示\n９月を表示"},
    {ids::kShowJanuary + 9, "１０月を表示\n１０月を表示"},
    {ids::kShowJanuary + 10, "１１月を表示\n１１月を表示"},
    {ids::kShowDecember, "１２月を表示\n１２月を表示"},
    {ids::kNextYear, "翌年に移動\n翌年に移動"},
    {ids::kPreviousYear, "前年に移動\n前年に移動"},
    {ids::kToday, "今日の日付に戻る\n今日の日付に戻る"},
    {ids::kModeFull, "フルモード\nフルモード"},
    {ids::kModeWeek, "週間表示モード\n週間表示モード"},  // our tooltip: the button deserves one
    {ids::kModeMonth, "月間モード\n月間モード"},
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
    // lower_bound gives the first id not below the wanted one, which may be a different id: 32783
    // lands on kNextYear, 32795, and yields "". The end test comes first because end must not be
    // dereferenced.
    return it != std::end(kStrings) && it->id == id ? it->text : std::string_view();
}

std::string_view TooltipOf(int id)
{
    const std::string_view text = StringResource(id);
    const std::size_t lineBreak = text.find('\n');
    // Without the npos test, npos + 1 would wrap to 0 and return the whole text.
    return lineBreak == std::string_view::npos ? std::string_view() : text.substr(lineBreak + 1);
}

/*
 * Turns the facts of each day into plain page data for printing. Both builders work alike: they
 * shape a month into whole weeks, start with empty cells, then query each day and fill the cell
 * its weekday gives it. A month cell also gets lines of text sorted by rank; a year cell gets only
 * its date, number and tone, and the year's holidays go to one shared legend. The headings and the
 * cell offsets both depend on options.mondayFirst and must shift together, or days land under the
 * wrong weekday.
 */
#include "viewmodel/PrintPages.h"

#include "calendar/Kanshi.h"
#include "calendar/MoonPhaseNames.h"
#include "definitions/DayQuery.h"
#include "viewmodel/DayGridModel.h"
#include "viewmodel/EventKinds.h"
#include "viewmodel/Format.h"
#include "viewmodel/ViewNames.h"

#include <algorithm>
#include <iterator>

namespace {

// FormatText gets these through data(), which drops the length, so each must view a whole literal
// with its closing zero, not a slice of one.
inline constexpr std::string_view kEraYearFormat{"%s%d年"};
inline constexpr std::string_view kEraJoin{"・"};
inline constexpr std::string_view kYearLineFormat{"%d / %s / %s年"};
inline constexpr std::string_view kMonthLineFormat{"%d月 %s"};
inline constexpr std::string_view kOldMonthStartFormat{"旧%d月%d日"};
inline constexpr std::string_view kLeapOldMonthStartFormat{"旧閏%d月%d日"};
inline constexpr std::string_view kHolidayLegendFormat{"%d/%d %s"};
inline constexpr std::string_view kRedLegend{"日曜・祝日"};
inline constexpr std::string_view kBlueLegend{"土曜"};

constexpr int kSunday = 0;
constexpr int kSaturday = 6;

// Red is tested first, so a holiday on a Saturday is red and not blue.
CellTone ToneOf(const DayFacts& facts)
{
    if (facts.weekday == kSunday || facts.Holiday())
        return CellTone::Red;
    return facts.weekday == kSaturday ? CellTone::Blue : CellTone::Black;
}

// The weekday shown in a column.
int WeekdayOfColumn(int column, bool mondayFirst)
{
    // With Monday first, column 0 gives 1 and column 6 gives (6 + 1) % 7 = 0, Sunday. ShapeOf
    // makes the opposite shift.
    return mondayFirst ? (column + 1) % kDaysPerWeek : column;
}

std::array<WeekdayHeading, kDaysPerWeek> Headings(bool mondayFirst)
{
    std::array<WeekdayHeading, kDaysPerWeek> headings;
    for (int c = 0; c < kDaysPerWeek; ++c) {
        const int weekday = WeekdayOfColumn(c, mondayFirst);
        headings[static_cast<std::size_t>(c)] = {std::string(WeekdayName(weekday)), WeekdayHeaderTone(weekday)};
    }
    return headings;
}

// "令和9年", or both era years when the era of `last` is another than that of `first`.
std::string EraYears(const DayFacts& first, const DayFacts& last)
{
    std::string text = FormatText(kEraYearFormat.data(), first.eraName, first.eraYear);
    // Only the first and the last day are compared. For 2019 they give 平成31年 and 令和1年, joined by
    // the dot.
    if (last.era != first.era)
        text += std::string(kEraJoin) + FormatText(kEraYearFormat.data(), last.eraName, last.eraYear);
    return text;
}

std::string YearLine(const DayQuery& query, int year, const DateTriple& first, const DateTriple& last)
{
    const std::string era = EraYears(query.Facts(first, first), query.Facts(last, last));
    // The + 8 lines the year up with a cycle counted from 0: 2027 gives 2035 % 12 = 7, the 未 of
    // 未年.
    const std::string branch(BranchName((year + 8) % 12));
    return FormatText(kYearLineFormat.data(), year, era.c_str(), branch.c_str());
}

std::string MonthLine(int month)
{
    std::string name(MonthName(month));
    // MonthName pads short names with blanks, so " 睦月 " becomes "睦月" here. For an empty name both
    // searches give npos, and npos + 1 wraps to 0, so the erases change nothing.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    return FormatText(kMonthLineFormat.data(), month, name.c_str());
}

// Columns before the 1st, and the weeks the month takes.
struct MonthShape {
    int offset = 0;
    int rows = 0;
};

MonthShape ShapeOf(int year, int month, bool mondayFirst)
{
    const int weekday = DayOfWeek(year, month, 1);
    // Adding 6 instead of taking 1 away keeps a Sunday from going negative: (0 + 6) % 7 = 6
    // columns before the 1st.
    const int offset = mondayFirst ? (weekday + kDaysPerWeek - 1) % kDaysPerWeek : weekday;
    // Rounds up to whole weeks. January 2027 starts on a Friday (5): Monday first, the offset is 4
    // and (4 + 31 + 6) / 7 = 5 rows; Sunday first, it is 5 and 42 / 7 = 6 rows.
    return {offset, (offset + DaysInMonth(year, month) + kDaysPerWeek - 1) / kDaysPerWeek};
}

Rgb ColourOf(EventKind kind)
{
    return FactsOf(kind).colour;
}

// The line an event of a kind gives below the holiday, and the option it waits for (none: always).
struct KindLine {
    EventKind kind;
    PrintLineRank rank;
    bool PrintOptions::*option;
};
// An event whose kind is not listed gives no line. The holiday's line does not come from here, as
// DayOf adds it from Holiday().
constexpr KindLine kKindLines[] = {
    {KindAlmanacDay, PrintLineRank::Almanac, nullptr},
    {KindUserDay, PrintLineRank::UserDay, nullptr},
    {KindSelectedDay, PrintLineRank::SelectedDay, &PrintOptions::koyomi},
    {KindSchedule, PrintLineRank::Appointment, &PrintOptions::appointments},
};

PrintDay DayOf(const DayFacts& facts, const PrintOptions& options)
{
    PrintDay day;
    day.date = facts.date;
    day.number = std::to_string(facts.date.day);
    day.tone = ToneOf(facts);
    day.rokuyo = RokuyoName(facts.rokuyo);

    const auto add = [&day](PrintLineRank rank, std::string text, Rgb colour, int phase = -1) {
        day.lines.push_back({rank, std::move(text), colour, phase});
    };
    if (const Event* holiday = facts.Holiday())
        add(PrintLineRank::Holiday, holiday->name, FactsOf(*holiday).colour);
    const OldDate old = facts.oldDate;
    if (old.day == 1)
        add(PrintLineRank::OldMonthStart,
            FormatText(old.Leap() ? kLeapOldMonthStartFormat.data() : kOldMonthStartFormat.data(), old.MonthNumber(),
                       old.day),
            ColourOf(KindAlmanacDay));
    // The phase travels with the line for the painter's symbol; the other lines keep -1. A day
    // without a phase name gets no line.
    if (const std::string_view phase = MoonPhaseName(facts.moonPhase); !phase.empty())
        add(PrintLineRank::MoonPhase, std::string(phase), ColourOf(KindAlmanacDay), facts.moonPhase);
    for (const Event& e : facts.events) {
        const auto line = std::find_if(std::begin(kKindLines), std::end(kKindLines),
                                       [&e](const KindLine& l) { return l.kind == e.kind; });
        // The null test must come first, since reading options through a null member pointer is
        // undefined.
        if (line != std::end(kKindLines) && (!line->option || options.*(line->option)))
            add(line->rank, e.name, FactsOf(e).colour);
    }
    // Almanac ranks above MoonPhase but is added after it, so the sort is needed. It must be
    // stable to leave two appointments in the order of facts.events.
    std::stable_sort(day.lines.begin(), day.lines.end(),
                     [](const PrintLine& a, const PrintLine& b) { return a.rank < b.rank; });
    return day;
}

}  // namespace

MonthPage BuildMonthPage(const DayQuery& query, int year, int month, const PrintOptions& options)
{
    MonthPage page;
    page.year = year;
    page.month = month;
    const int length = DaysInMonth(year, month);
    page.yearLine = YearLine(query, year, {year, month, 1}, {year, month, length});
    page.monthLine = MonthLine(month);
    page.weekdays = Headings(options.mondayFirst);
    const MonthShape shape = ShapeOf(year, month, options.mondayFirst);
    page.rows = shape.rows;
    page.cells.resize(static_cast<std::size_t>(shape.rows * kDaysPerWeek));
    for (int d = 1; d <= length; ++d) {
        const DateTriple date{year, month, d};
        // In January 2027 with Monday first, the 1st goes to cell 4 and the 31st to cell 34, the
        // last of 35.
        page.cells[static_cast<std::size_t>(shape.offset + d - 1)] = DayOf(query.Facts(date, date), options);
    }
    return page;
}

// Of the options only mondayFirst matters here, as year cells hold no lines.
YearPage BuildYearPage(const DayQuery& query, int year, const PrintOptions& options)
{
    YearPage page;
    page.year = year;
    page.yearLine = YearLine(query, year, {year, 1, 1}, {year, 12, 31});
    page.weekdays = Headings(options.mondayFirst);
    // The colour key is set before the loop, which then appends the holidays in date order.
    page.legend = {{std::string(kRedLegend), CellTone::Red}, {std::string(kBlueLegend), CellTone::Blue}};
    for (int m = 1; m <= 12; ++m) {
        YearMonth& month = page.months[static_cast<std::size_t>(m - 1)];
        month.month = m;
        month.title = MonthLine(m);
        const MonthShape shape = ShapeOf(year, m, options.mondayFirst);
        month.rows = shape.rows;
        month.cells.resize(static_cast<std::size_t>(shape.rows * kDaysPerWeek));
        for (int d = 1; d <= DaysInMonth(year, m); ++d) {
            const DateTriple date{year, m, d};
            const DayFacts facts = query.Facts(date, date);
            month.cells[static_cast<std::size_t>(shape.offset + d - 1)] =
                YearDay{date, std::to_string(d), ToneOf(facts)};
            if (const Event* holiday = facts.Holiday())
                page.legend.push_back(
                    {FormatText(kHolidayLegendFormat.data(), m, d, holiday->name.c_str()), CellTone::Red});
        }
    }
    return page;
}

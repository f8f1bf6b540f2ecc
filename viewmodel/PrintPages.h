#pragma once
// The printed month and year pages as plain data, from the day query: what each day's cell
// says, in what colour, and which line gives way first. A painter lays them out on paper.

#include "calendar/CivilDate.h"
#include "viewmodel/ViewStyles.h"

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class DayQuery;

struct PrintOptions {
    bool mondayFirst = false;   // weeks from Monday to Sunday
    bool koyomi = false;        // the day's selected days (the 暦注 layer)
    bool appointments = false;  // the user's appointments
};

// What the lines of a cell say, highest rank first (the order the help lists).
enum class PrintLineRank { Holiday, OldMonthStart, Almanac, MoonPhase, UserDay, SelectedDay, Appointment };

// One line of a day's cell below the day number. The lines of a cell come in rank order:
// the painter keeps as many as the cell holds from the first, so the last gives way first.
struct PrintLine {
    PrintLineRank rank = PrintLineRank::Holiday;
    std::string text;
    Rgb colour;          // the event kind's colour, as in the window's lists
    int moonPhase = -1;  // 0, 90, 180, 270: the phase's symbol goes before the text
};

struct PrintDay {
    DateTriple date;
    std::string number;               // the day of the month, without padding
    CellTone tone = CellTone::Black;  // Red (Sunday or holiday), Blue (Saturday) or Black
    std::string rokuyo;               // the six-day label, beside the number
    std::vector<PrintLine> lines;     // by rank, each kind in the day query's order
};

struct WeekdayHeading {
    std::string text;  // 日 .. 土
    CellTone tone = CellTone::Black;
};

struct MonthPage {
    int year = 0;
    int month = 0;
    std::string yearLine;   // "2027 / 令和9年 / 未年"; two era years when the era changes in the month
    std::string monthLine;  // "1月 睦月"
    std::array<WeekdayHeading, kDaysPerWeek> weekdays;
    int rows = 0;                                // 4 to 6 weeks
    std::vector<std::optional<PrintDay>> cells;  // rows × 7, row by row; empty for another month's day
};

struct YearDay {
    DateTriple date;
    std::string number;
    CellTone tone = CellTone::Black;
};

struct YearMonth {
    int month = 0;
    std::string title;  // "1月 睦月"
    int rows = 0;
    std::vector<std::optional<YearDay>> cells;  // rows × 7
};

struct LegendEntry {
    std::string text;
    CellTone tone = CellTone::Black;
};

struct YearPage {
    int year = 0;
    std::string yearLine;  // as on the month page, for the whole year
    std::array<WeekdayHeading, kDaysPerWeek> weekdays;
    std::array<YearMonth, 12> months;
    std::vector<LegendEntry> legend;  // the colour key, then the year's holidays as "1/1 元日"
};

using PrintPage = std::variant<MonthPage, YearPage>;

// The month of `year`, each day as the window shows it when displayed.
MonthPage BuildMonthPage(const DayQuery& query, int year, int month, const PrintOptions& options);
// The twelve months of `year` with their holidays.
YearPage BuildYearPage(const DayQuery& query, int year, const PrintOptions& options);

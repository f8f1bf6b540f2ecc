#include "bench/BenchFolder.h"
#include "calendar/YearTables.h"
#include "definitions/TavrineDoc.h"
#include "io/EngineHost.h"
#include "tests/calendar/PlainReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CYearTables> Built(int year)
{
    auto t = std::make_unique<CYearTables>();
    t->BuildYear(year);
    return t;
}

// A year's tables: from the data made at build time, and computed from the series.
template <SkySource Source>
void YearTables(benchmark::State& state)
{
    auto t = std::make_unique<CYearTables>(SkyDays::Corrected, Source);
    int year = 2000;
    for (auto _ : state) {
        t->BuildYear(year);
        year = year == 2100 ? 2000 : year + 1;
    }
}
void BM_YearTables(benchmark::State& state)
{
    YearTables<SkySource::Tables>(state);
}
BENCHMARK(BM_YearTables);
void BM_YearTablesLive(benchmark::State& state)
{
    YearTables<SkySource::Live>(state);
}
BENCHMARK(BM_YearTablesLive)->Unit(benchmark::kMicrosecond);

// The same build the plain way: every step evaluates both of its days afresh.
void BM_YearTablesPlain(benchmark::State& state)
{
    auto t = std::make_unique<CYearTables>();
    int year = 2000;
    for (auto _ : state) {
        t->m_year = year;
        plain::BuildSolarTerms(year, t->m_solarTermDates);
        plain::BuildNewMoons(year, t->m_newMoonDates);
        t->NumberLunarMonths();
        year = year == 2100 ? 2000 : year + 1;
    }
}
BENCHMARK(BM_YearTablesPlain);

// Once the year is built and its new moons' minutes are known.
void BM_MoonAgeOfDay(benchmark::State& state)
{
    auto t = Built(2024);
    int day = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t->MoonAgeOfDay(2024, 1 + day % 12, 1 + day % 28));
        ++day;
    }
}
BENCHMARK(BM_MoonAgeOfDay);

// The plain moon age: the minute scans of the new-moon days at every call.
void BM_MoonAgeOfDayPlain(benchmark::State& state)
{
    auto t = Built(2024);
    int day = 0;
    for (auto _ : state) {
        plain::MinuteScans scans;  // nothing kept from one call to the next
        benchmark::DoNotOptimize(plain::MoonAgeOfDay(t->m_newMoonDates, scans, 2024, 1 + day % 12, 1 + day % 28));
        ++day;
    }
}
BENCHMARK(BM_MoonAgeOfDayPlain);

// A year's tables and the moon age of each of its days, per day: the first age of each
// lunation pays for the search of its new moon's minute.
void BM_MoonAgeOfDayWithYearBuild(benchmark::State& state)
{
    auto t = std::make_unique<CYearTables>();
    int year = 2000;
    for (auto _ : state) {
        t->BuildYear(year);
        for (DateTriple d{year, 1, 1}; d.year == year; d = AddDays(d, 1))
            benchmark::DoNotOptimize(t->MoonAgeOfDay(d.year, d.month, d.day));
        year = year == 2100 ? 2000 : year + 1;
    }
    state.counters["per_day"] =
        benchmark::Counter(365.25, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MoonAgeOfDayWithYearBuild)->Unit(benchmark::kMicrosecond);

// The minute of one new moon: the search, and the plain scan.
template <bool Plain>
void NewMoonMinutes(benchmark::State& state)
{
    auto t = Built(2024);
    struct Day {
        DateTriple date;
        double gap, next;
    };
    std::vector<Day> days;
    for (int n = 0; n < CYearTables::kNewMoonCount; ++n) {
        const DateTriple d = t->m_newMoonDates.At(n);
        auto gap = [](int y, int m, int dd) {
            const double delta = SunLongitude(y, m, dd, 0, 0, 0) - MoonLongitude(y, m, dd, 0, 0, 0);
            return delta < 0 ? delta + 360 : delta;
        };
        days.push_back({d, gap(d.year, d.month, d.day), gap(d.year, d.month, d.day + 1)});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Day& d = days[i++ % days.size()];
        benchmark::DoNotOptimize(Plain ? plain::NewMoonMinute(d.date) : NewMoonMinuteOfDay(d.date, d.gap, d.next));
    }
}
void BM_NewMoonMinute(benchmark::State& state)
{
    NewMoonMinutes<false>(state);
}
BENCHMARK(BM_NewMoonMinute);
void BM_NewMoonMinutePlain(benchmark::State& state)
{
    NewMoonMinutes<true>(state);
}
BENCHMARK(BM_NewMoonMinutePlain)->Unit(benchmark::kMicrosecond);

// One solar and one lunar longitude, at an hour of some year from 1600 to 2999, and the
// same the plain way.
void BM_Longitudes(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const int year = 1600 + i % 1400, hour = i % 8760;
        benchmark::DoNotOptimize(SunLongitude(year, 1, 1, hour, 0, 0) + MoonLongitude(year, 1, 1, hour, 0, 0));
        i = (i + 97) % 12'264'000;
    }
}
BENCHMARK(BM_Longitudes);
void BM_LongitudesPlain(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const int year = 1600 + i % 1400, hour = i % 8760;
        benchmark::DoNotOptimize(plain::SunLongitude(year, 1, 1, hour, 0, 0) +
                                 plain::MoonLongitude(year, 1, 1, hour, 0, 0));
        i = (i + 97) % 12'264'000;
    }
}
BENCHMARK(BM_LongitudesPlain);

void BM_ConvertToOldDate(benchmark::State& state)
{
    auto t = Built(2024);
    int day = 0;
    for (auto _ : state) {
        t->ConvertToOldDate(2024, 1 + day % 12, 1 + day % 28);
        benchmark::DoNotOptimize(t->m_oldDay);
        ++day;
    }
}
BENCHMARK(BM_ConvertToOldDate);

// Every day of a year reached for the first time: its tables, then each day's old date, per
// day; the years 1600-2999 in turn, as the dump walks them.
void BM_ConvertToOldDateNewYear(benchmark::State& state)
{
    auto t = std::make_unique<CYearTables>();
    int year = kFirstCalendarYear;
    for (auto _ : state) {
        t->BuildYear(year);
        for (std::int64_t day = DayNumber(year, 1, 1); day <= DayNumber(year, 12, 31); ++day) {
            const CivilDay c = CivilFromDays(day);
            t->ConvertToOldDate(year, c.month, c.day);
            benchmark::DoNotOptimize(t->m_oldDay);
        }
        year = year == kLastCalendarYear ? kFirstCalendarYear : year + 1;
    }
    state.counters["per_day"] =
        benchmark::Counter(365.2425, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvertToOldDateNewYear)->Unit(benchmark::kMicrosecond);

// Day after day, as the dump and the seeks of the date expressions ask, over the calendar's
// years and again.
void MoonPhaseDayAfterDay(benchmark::State& state, CYearTables& t)
{
    DateTriple d{2000, 1, 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.MoonPhaseOfDay(d.year, d.month, d.day));
        d = AddDays(d, 1);
        if (d.year > kLastCalendarYear)
            d = {kFirstCalendarYear, 1, 1};
    }
}
// From the data.
void BM_MoonPhaseOfDay(benchmark::State& state)
{
    CYearTables t;
    MoonPhaseDayAfterDay(state, t);
}
// The same from the series.
void BM_MoonPhaseOfDayLive(benchmark::State& state)
{
    CYearTables t(SkyDays::Corrected, SkySource::Live);
    MoonPhaseDayAfterDay(state, t);
}
BENCHMARK(BM_MoonPhaseOfDayLive);
BENCHMARK(BM_MoonPhaseOfDay);
void BM_MoonPhaseOfDayPlain(benchmark::State& state)
{
    DateTriple d{2000, 1, 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain::MoonPhaseOfDay(d.year, d.month, d.day));
        d = AddDays(d, 1);
    }
}
BENCHMARK(BM_MoonPhaseOfDayPlain);

// A document on small definition files.
BenchFolder SmallFiles(const std::string& userFile = "誕生日 2000 / 5/10 2\n")
{
    return BenchFolder({
        {"元号.Def", "令和 2019/04/30\n平成 1989/01/07\n"},
        {"祝日.Def",
         "元日 ( 1948 - 3000 ) / 1/1\n成人の日 ( 2000 - 3000 ) / 1/Mon2\n"
         "春分の日 ( 1948 - 3000 ) / Deg0\n敬老の日 ( 2003 - 3000 ) / 9/Mon3\n"
         "秋分の日 ( 1948 - 3000 ) / Deg180\n"},
        {"暦日.Def", "節分 Deg315-1\n八十八夜 Deg315+87\n土用の丑 Deg117<十二支・丑\n十五夜 旧8/15\n"},
        {"Usr.Def", userFile},
        {"Schedule.Def", ""},
    });
}

// The facts of a displayed date in another year: tables, holidays, almanac days.
void BM_FactsNewYear(benchmark::State& state)
{
    const BenchFolder files = SmallFiles();
    auto doc = std::make_unique<CTavrineDoc>();
    int year = 2000;
    for (auto _ : state) {
        const DateTriple date{year, 6, 15};
        benchmark::DoNotOptimize(doc->Query().Facts(date, date));
        year = year == 2100 ? 2000 : year + 1;
    }
}
BENCHMARK(BM_FactsNewYear);

// With the shipped files: a day step with the moon age and phase of the panel, and a step
// that changes the year.
void BM_DayStepShipped(benchmark::State& state)
{
    const BenchFolder files;
    auto doc = std::make_unique<CTavrineDoc>(ScheduleWriteBack::Never);
    DateTriple date{2024, 1, 1};
    benchmark::DoNotOptimize(doc->Query().Facts(date, date));
    for (auto _ : state) {
        date = AddDays(date, 1);
        if (date.year != 2024)
            date = {2024, 1, 1};
        const DayFacts facts = doc->Query().Facts(date, date);
        benchmark::DoNotOptimize(facts.moonAge);
        benchmark::DoNotOptimize(facts.moonPhase);
    }
}
BENCHMARK(BM_DayStepShipped);

void BM_YearStepShipped(benchmark::State& state)
{
    const BenchFolder files;
    auto doc = std::make_unique<CTavrineDoc>(ScheduleWriteBack::Never);
    int year = 2000;
    for (auto _ : state) {
        const DateTriple date{year, 6, 15};
        const DayFacts facts = doc->Query().Facts(date, date);
        benchmark::DoNotOptimize(facts.moonAge);
        benchmark::DoNotOptimize(facts.moonPhase);
        year = year == 2100 ? 2000 : year + 1;
    }
}
BENCHMARK(BM_YearStepShipped)->Unit(benchmark::kMicrosecond);

// 512 user rules that each walk far outside the calendar's years (41 offsets of 99999 days)
// and then seek 48 moon phases. They depend on the displayed year alone, so the query
// evaluates them once a year; before, every date change evaluated them all.
std::string CostlyUserFile()
{
    std::string rules;
    for (int i = 0; i < 512; ++i) {
        rules += "X 0 / 1/1";
        for (int k = 0; k < 41; ++k)
            rules += "+99999";
        for (int k = 0; k < 48; ++k)
            rules += k % 2 ? "=新月" : "=満月";
        rules += " 1\n";
    }
    return rules;
}

// 512 user rules whose offsets land on days spread over 1600–2999 (seen from 2024), each
// followed by 48 phase seeks there.
std::string SpreadPhaseSeekFile()
{
    std::string rules;
    for (int i = 0; i < 512; ++i) {
        int offset = -150000 + i * 980;
        rules += "X 0 / 1/1";
        for (; offset != 0; offset -= offset > 0 ? std::min(offset, 99999) : std::max(offset, -99999))
            rules += (offset > 0 ? "+" : "-") + std::to_string(std::min(std::abs(offset), 99999));
        for (int k = 0; k < 48; ++k)
            rules += k % 2 ? "=新月" : "=満月";
        rules += " 1\n";
    }
    return rules;
}

// A date change within 2024: one evaluation pass over the user rules.
void DayStepsOver(benchmark::State& state, const std::string& userFile)
{
    const BenchFolder files = SmallFiles(userFile);
    auto doc = std::make_unique<CTavrineDoc>(ScheduleWriteBack::Never);
    DateTriple date{2024, 1, 1};
    benchmark::DoNotOptimize(doc->Query().Facts(date, date));
    for (auto _ : state) {
        date = AddDays(date, 1);
        if (date.year != 2024)
            date = {2024, 1, 1};
        benchmark::DoNotOptimize(doc->Query().Facts(date, date));
    }
}

void BM_FactsNextDay(benchmark::State& state)
{
    DayStepsOver(state, "誕生日 2000 / 5/10 2\n");
}
BENCHMARK(BM_FactsNextDay);

void BM_DayStepCostlyUserRules(benchmark::State& state)
{
    DayStepsOver(state, CostlyUserFile());
}
BENCHMARK(BM_DayStepCostlyUserRules)->Unit(benchmark::kMillisecond);

void BM_DayStepSpreadPhaseSeeks(benchmark::State& state)
{
    DayStepsOver(state, SpreadPhaseSeekFile());
}
BENCHMARK(BM_DayStepSpreadPhaseSeeks)->Unit(benchmark::kMillisecond);

}  // namespace

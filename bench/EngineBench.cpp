#include "calendar/YearTables.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<CYearTables> Built(int year)
{
    auto t = std::make_unique<CYearTables>();
    t->m_year = year;
    t->BuildSolarTerms(year);
    t->BuildNewMoons(year);
    t->NumberLunarMonths();
    return t;
}

void BM_YearTables(benchmark::State& state)
{
    auto t = std::make_unique<CYearTables>();
    int year = 2000;
    for (auto _ : state) {
        t->m_year = year;
        t->BuildSolarTerms(year);
        t->BuildNewMoons(year);
        t->NumberLunarMonths();
        year = year == 2100 ? 2000 : year + 1;
    }
}
BENCHMARK(BM_YearTables);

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

void BM_MoonPhaseOfDay(benchmark::State& state)
{
    CYearTables t;
    int day = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.MoonPhaseOfDay(2024, 1 + day % 12, 1 + day % 28));
        ++day;
    }
}
BENCHMARK(BM_MoonPhaseOfDay);

}  // namespace

#include "calendar/Cp932.h"
#include "calendar/EngineHost.h"
#include "calendar/YearTables.h"
#include "definitions/TavrineDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

// A document on small definition files in a temporary folder.
class BenchHost final : public EngineHost {
public:
    BenchHost()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern + "/";
        const char* files[][2] = {
            {"元号.Def", "令和 2019/04/30\n平成 1989/01/07\n"},
            {"祝日.Def", "元日 ( 1948 - 3000 ) / 1/1\n成人の日 ( 2000 - 3000 ) / 1/Mon2\n"
                         "春分の日 ( 1948 - 3000 ) / Deg0\n敬老の日 ( 2003 - 3000 ) / 9/Mon3\n"
                         "秋分の日 ( 1948 - 3000 ) / Deg180\n"},
            {"暦日.Def", "節分 Deg315-1\n八十八夜 Deg315+87\n土用の丑 Deg117<十二支・丑\n十五夜 旧8/15\n"},
            {"Usr.Def", "誕生日 2000 / 5/10 2\n"},
            {"Schedule.Def", ""},
        };
        for (const auto& file : files) {
            std::string bytes;
            cp932::FromUtf8(file[1], bytes);
            std::ofstream(m_folder + file[0], std::ios::binary) << bytes;
        }
        SetHost(this);
    }
    ~BenchHost() override
    {
        SetHost(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    [[noreturn]] void Fatal(const char*) override { std::abort(); }
    bool LocalToday(LocalDate& today) override
    {
        today = {2024, 1, 1, 1};
        return true;
    }
    std::string ProgramFolder() override { return m_folder; }

private:
    std::string m_folder;
};

void BM_SetDisplayedDateNextDay(benchmark::State& state)
{
    BenchHost host;
    auto doc = std::make_unique<CTavrineDoc>();
    DateTriple date{2024, 1, 1};
    doc->SetDisplayedDate(date.year, date.month, date.day);
    for (auto _ : state) {
        date = AddDays(date, 1);
        if (date.year != 2024)
            date = {2024, 1, 1};
        doc->SetDisplayedDate(date.year, date.month, date.day);
    }
}
BENCHMARK(BM_SetDisplayedDateNextDay);

void BM_SetDisplayedDateNewYear(benchmark::State& state)
{
    BenchHost host;
    auto doc = std::make_unique<CTavrineDoc>();
    int year = 2000;
    for (auto _ : state) {
        doc->SetDisplayedDate(year, 6, 15);
        year = year == 2100 ? 2000 : year + 1;
    }
}
BENCHMARK(BM_SetDisplayedDateNewYear);

}  // namespace

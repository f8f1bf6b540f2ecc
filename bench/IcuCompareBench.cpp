// Lunisolar conversion of the same civil days by ICU's Korean lunisolar calendar (which
// reckons modern years in UTC+9, as we do) and by the engine, the engine paying for the
// tables of every year it converts. Prints the time per day of both and their ratio.
#include "bench/IcuDangi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DateTriple kFrom{2000, 1, 1};
constexpr int kYears = 50;

std::vector<DateTriple> Days()
{
    std::vector<DateTriple> days;
    for (DateTriple d = kFrom; d.year < kFrom.year + kYears; d = AddDays(d, 1))
        days.push_back(d);
    return days;
}

// Converts the days in order, building each year's tables when the year changes.
template <class Sink>
void EngineConvert(CYearTables& tables, const std::vector<DateTriple>& days, Sink sink)
{
    for (const DateTriple& d : days) {
        if (d.year != tables.m_year)
            tables.BuildYear(d.year);
        sink(tables.OldDateOf(d));
    }
}

void BM_IcuDangi(benchmark::State& state)
{
    const std::vector<DateTriple> days = Days();
    std::vector<double> millis;
    for (const DateTriple& d : days)
        millis.push_back(NoonJst(d));
    auto calendar = IcuCalendar();
    for (auto _ : state) {
        for (double ms : millis)
            benchmark::DoNotOptimize(IcuConvert(*calendar, ms));
    }
    state.counters["days"] = static_cast<double>(days.size());
}
BENCHMARK(BM_IcuDangi)->Unit(benchmark::kMillisecond);

void BM_EngineWithYearTables(benchmark::State& state)
{
    const std::vector<DateTriple> days = Days();
    auto tables = std::make_unique<CYearTables>();
    for (auto _ : state) {
        tables->m_year = -1;  // every year's tables are built again
        EngineConvert(*tables, days, [](const OldDate& o) { benchmark::DoNotOptimize(o); });
    }
    state.counters["days"] = static_cast<double>(days.size());
}
BENCHMARK(BM_EngineWithYearTables)->Unit(benchmark::kMillisecond);

// Keeps the CPU time of each benchmark: the median when repeated, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.repetitions <= 1)
                m_millis[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    double Millis(const std::string& name) const
    {
        auto it = m_millis.find(name);
        return it == m_millis.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_millis;
};

// Both conversions agree on the old month and day of most days; they differ where their
// astronomy puts a new moon or a principal term on the other side of a midnight.
void PrintAgreement(const std::vector<DateTriple>& days)
{
    auto calendar = IcuCalendar();
    auto tables = std::make_unique<CYearTables>();
    std::size_t i = 0, same = 0;
    EngineConvert(*tables, days, [&](const OldDate& o) { same += o == IcuConvert(*calendar, NoonJst(days[i++])); });
    std::printf("same old month and day as ICU on %zu of %zu days (%.2f%%)\n", same, days.size(),
                100.0 * static_cast<double>(same) / static_cast<double>(days.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::vector<DateTriple> days = Days();
    const double perDay = 1e6 / static_cast<double>(days.size());  // ms per run to ns per day
    const double icu = reporter.Millis("BM_IcuDangi") * perDay;
    const double engine = reporter.Millis("BM_EngineWithYearTables") * perDay;
    std::printf("\n%zu days from %04d-01-01: ICU %.0f ns a day, engine %.0f ns a day with its year tables\n",
                days.size(), kFrom.year, icu, engine);
    if (icu > 0 && engine > 0)
        std::printf("engine faster by %.1f times\n", icu / engine);
    PrintAgreement(days);
    return 0;
}

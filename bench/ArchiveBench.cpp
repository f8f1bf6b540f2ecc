// A confirmed change that moves one past entry to ScheduleArchive.Def (the schedule file's write
// after it), with an empty archive and with a large one.
#include "definitions/ScheduleTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace {

// An archive of about `bytes` bytes of entries, written a chunk at a time.
void MakeArchive(const std::string& path, long long bytes)
{
    std::ofstream out(path, std::ios::binary);
    if (bytes == 0)
        return;
    std::string chunk = ";\tTavrine Ver 1.76\theader\n";
    while (chunk.size() < 1000000)
        chunk += "past 2000/01/01\t1\n{\n" + std::string(60, 'x') + "\n}\n";
    for (long long written = 0; written < bytes; written += static_cast<long long>(chunk.size()))
        out << chunk;
}

void BM_ArchiveOneEntry(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    const std::string folder = pattern + "/", schedule = folder + "Schedule.Def";
    MakeArchive(folder + kScheduleArchiveName, state.range(0) * 1000000);
    std::string entries = "yesterday 2009/06/14 1\n{\nbody\n}\n";
    for (int i = 0; i < 20; ++i)
        entries += "later" + std::to_string(i) + " 2009/07/01 1\n{\nbody\n}\n";
    auto table = std::make_unique<ScheduleTable>();
    constexpr DateTriple kToday{2009, 6, 15};
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(schedule, std::ios::binary) << entries;
        table->Read(schedule.c_str(), kToday);
        state.ResumeTiming();
        if (!table->Save(schedule.c_str(), kToday))
            std::abort();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;  // of the process so far
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ArchiveOneEntry)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

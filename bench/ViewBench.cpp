// The window's refresh: one day step and one year step with real widgets on the offscreen
// platform and the shipped definition files; the window's start and a day step with a calendar
// folder of 10,000 events, 200 of them repeating.
#include "app/CalendarFolders.h"
#include "app/MainFrame.h"
#include "app/TavrineApp.h"
#include "bench/BenchFolder.h"
#include "definitions/TavrineDoc.h"
#include "resources/Ids.h"
#include "view/TavrineView.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// A calendar folder of 10,000 events, 200 of them repeating weekly. Dense: all within five
// years from 2022 and the series without an end, some 34 events a day around the host's today
// (2024-01-01), so that the four weeks' list is full (512 rows). Spread: over 25 years from
// 2004, as a calendar that has been kept for years holds them, each series a year long.
class EventFolder {
public:
    explicit EventFolder(bool dense)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-bench-cal-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
        const std::time_t origin = dense ? 1640995200 : 1072915200;  // 2022-01-01, 2004-01-01
        const int days = dense ? 1826 : 9131;
        for (int i = 0; i < 10000; ++i) {
            const std::time_t start = origin + static_cast<std::time_t>(i % days) * 86400 + (i % 10) * 3600;
            std::tm utc{};
            gmtime_r(&start, &utc);
            char when[64];
            std::strftime(when, sizeof when, i % 3 == 0 ? "DTSTART;VALUE=DATE:%Y%m%d" : "DTSTART:%Y%m%dT%H%M%SZ", &utc);
            const std::time_t end = start + 365 * 86400;
            std::tm until{};
            gmtime_r(&end, &until);
            char rule[64];
            std::strftime(rule, sizeof rule, dense ? "RRULE:FREQ=WEEKLY" : "RRULE:FREQ=WEEKLY;UNTIL=%Y%m%d", &until);
            std::ofstream(path + "/e" + std::to_string(i) + ".ics")
                << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:e" << i
                << "\r\nDTSTAMP:20240101T000000Z\r\n"
                << when << "\r\n"
                << (i % 50 == 0 ? std::string(rule) + "\r\n" : "") << "SUMMARY:予定 " << i
                << "\r\nDESCRIPTION:説明\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        }
    }
    ~EventFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

// The window as the application makes it.
struct Window {
    explicit Window(const std::string& calendar = {})
    {
        if (!calendar.empty()) {
            calendars = std::make_unique<CalendarFolders>(*doc, [] {});
            calendars->Set({{calendar, "", false, false}});
        }
        frame = std::make_unique<CMainFrame>();
        view = MakeView(*doc, *frame);
        Commands().SetTargets({view, frame.get()});
        view->OnInitialUpdate();
        view->m_timer->stop();
        frame->show();
    }
    ~Window() { Commands().SetTargets({}); }

    std::unique_ptr<CTavrineDoc> doc = std::make_unique<CTavrineDoc>();
    std::unique_ptr<CalendarFolders> calendars;
    std::unique_ptr<CMainFrame> frame;
    CTavrineView* view = nullptr;
};

void BM_DayStepWithRefresh(benchmark::State& state)
{
    const BenchFolder files;  // the shipped files
    Window window;
    for (auto _ : state) {
        const DateTriple& shown = window.view->Cursor().Displayed();
        Commands().Route(shown.month == 12 && shown.day == 31 ? ids::kToday : ids::kNextDay);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DayStepWithRefresh)->Unit(benchmark::kMicrosecond);

void BM_YearStepWithRefresh(benchmark::State& state)
{
    const BenchFolder files;  // the shipped files
    Window window;
    for (auto _ : state) {
        Commands().Route(window.view->Cursor().Displayed().year >= 2100 ? ids::kToday : ids::kNextYear);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_YearStepWithRefresh)->Unit(benchmark::kMicrosecond);

// The window made and shown: the document, the folder's sources, the frame and the view.
// Arg: 0 no folder, 1 the spread folder, 2 the dense one.
void BM_WindowStart(benchmark::State& state)
{
    const BenchFolder files;
    const EventFolder events(state.range(0) == 2);
    for (auto _ : state) {
        Window window(state.range(0) ? events.path : std::string());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowStart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Arg: 1 the spread folder, 2 the dense one.
void BM_DayStepWithRefreshAndFolder(benchmark::State& state)
{
    const BenchFolder files;
    const EventFolder events(state.range(0) == 2);
    Window window(events.path);
    for (auto _ : state) {
        const DateTriple& shown = window.view->Cursor().Displayed();
        Commands().Route(shown.month == 12 && shown.day == 31 ? ids::kToday : ids::kNextDay);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DayStepWithRefreshAndFolder)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// What the folder's source holds: the growth of the largest resident size while it is read.
void BM_FolderMemory(benchmark::State& state)
{
    const EventFolder events(false);
    for (auto _ : state) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        CalendarFolderSource source({events.path, "", false, false});
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        state.counters["max_rss_growth_kb"] = static_cast<double>(after.ru_maxrss - before.ru_maxrss);
    }
}
BENCHMARK(BM_FolderMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

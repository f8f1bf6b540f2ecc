// The window's refresh: one day step and one year step with real widgets on the offscreen
// platform and the shipped definition files.
#include "app/MainFrame.h"
#include "app/TavrineApp.h"
#include "bench/BenchFolder.h"
#include "definitions/TavrineDoc.h"
#include "resources/Ids.h"
#include "view/TavrineView.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The window as the application makes it.
struct Window {
    Window()
    {
        frame = std::make_unique<CMainFrame>();
        view = MakeView(*doc, *frame);
        Commands().SetTargets({view, frame.get()});
        view->OnInitialUpdate();
        view->m_timer->stop();
        frame->show();
    }
    ~Window() { Commands().SetTargets({}); }

    std::unique_ptr<CTavrineDoc> doc = std::make_unique<CTavrineDoc>();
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

// The window's refresh: one day step and one year step with real widgets on the offscreen
// platform and the shipped definition files.
#include "app/MainFrame.h"
#include "app/TavrineApp.h"
#include "definitions/TavrineDoc.h"
#include "io/EngineHost.h"
#include "resources/Ids.h"
#include "view/TavrineView.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The shipped files in a temporary folder, today fixed.
class ShippedFilesHost final : public EngineHost {
public:
    ShippedFilesHost()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-view-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_folder = std::filesystem::path(pattern);
        for (const auto& entry : std::filesystem::directory_iterator(TAVRINE_DATA_DIR)) {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), m_folder / entry.path().filename());
        }
        SetHost(this);
    }
    ~ShippedFilesHost() override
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
    std::string ProgramFolder() override { return m_folder.string() + "/"; }

private:
    std::filesystem::path m_folder;
};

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
    ShippedFilesHost host;
    Window window;
    for (auto _ : state) {
        Commands().Route(window.doc->m_calendar.m_month == 12 && window.doc->m_calendar.m_day == 31 ? ids::kToday
                                                                                                    : ids::kNextDay);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DayStepWithRefresh)->Unit(benchmark::kMicrosecond);

void BM_YearStepWithRefresh(benchmark::State& state)
{
    ShippedFilesHost host;
    Window window;
    for (auto _ : state) {
        Commands().Route(window.doc->m_calendar.m_year >= 2100 ? ids::kToday : ids::kNextYear);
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

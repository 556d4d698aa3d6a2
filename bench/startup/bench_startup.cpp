// Start-up of the main window, from creating it to its being shown with the bank directory and
// the currency classifier loaded, beside a bare window of the same size in the same run. The
// ratio of the two is what the window's own start-up costs over what showing any window costs.
//
//   build/bench/startup/bench_startup            (runs on the offscreen platform)

#include "quillet/Directories.h"
#include "quillet/Messages.h"
#include "quillet/app/MainWindow.h"
#include "quillet/app/WindowEnvironment.h"

#include "WindowBenchmarkMain.h"

#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void waitUntilShown()
{
    QCoreApplication::processEvents();
}

void BM_BareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        window.setFixedSize(954, 569);
        window.show();
        waitUntilShown();
        benchmark::DoNotOptimize(window.isVisible());
    }
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond);

void BM_MainWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    quillet::RecordingMessages messages;
    quillet::app::WindowEnvironment environment = quillet::app::desktopEnvironment(messages);
    environment.workingDirectory = dir.path();
    {
        // The first start writes the directories into the working directory; the starts that
        // are measured read them from there, as every later start of the program does.
        quillet::app::MainWindow first(environment);
    }
    for (auto _ : state) {
        quillet::app::MainWindow window(environment);
        window.show();
        waitUntilShown();
        benchmark::DoNotOptimize(window.bankDirectory().entries().size());
    }
    if (!messages.shown.isEmpty())
        state.SkipWithError(qPrintable(messages.texts().join(u'\n')));
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);

// The part of the window's start-up spent reading the two directories.
void BM_Directories(benchmark::State& state)
{
    QTemporaryDir dir;
    quillet::RecordingMessages messages;
    quillet::loadBankDirectory(dir.path(), messages);
    quillet::loadCurrencyClassifier(dir.path(), messages);
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillet::loadCurrencyClassifier(dir.path(), messages).entries().size());
        benchmark::DoNotOptimize(quillet::loadBankDirectory(dir.path(), messages).entries().size());
    }
}
BENCHMARK(BM_Directories)->Unit(benchmark::kMillisecond);

} // namespace

QUILLET_WINDOW_BENCHMARK_MAIN()

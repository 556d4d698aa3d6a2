// Reading one scanned page of a printed statement:
//   - zxing-cpp alone on the whole page (the reference),
//   - the reading library: find and decode every symbol, then unseal it with the office's key,
// on a clean 300 dpi scan, and on a hard one (200 dpi, turned 2.5°, noisy) with and without the
// retries; the "symbols" counter says how many symbols each read.
//   QT_QPA_PLATFORM=offscreen build/bench/scan/bench_scan

#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/scan/SymbolFinder.h"
#include "quillet/scan/Unseal.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillet;

namespace {

struct Pages {
    QImage clean; // 300 dpi, straight, a little noise
    QImage hard; // 200 dpi, turned 2.5°, noisy
};

const Pages& pages()
{
    static const Pages pages = [] {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
        testing::printToPdf(testing::fullDeclaration(), pdf);
        // The hard page is the first one whose symbol zxing-cpp alone misses.
        QImage hard;
        for (const QImage& scanned : testing::scanPdf(pdf, { 200, 2.5, 20, 5 }))
            if (hard.isNull() && scan::decodeWholePage(scanned).empty())
                hard = scanned;
        return Pages { testing::scanPdf(pdf, { 300, 0, 8, 1 }).value(0), hard };
    }();
    return pages;
}

const QImage& page(int which)
{
    return which == 0 ? pages().clean : pages().hard;
}

void ZxingAlone(benchmark::State& state)
{
    const QImage& image = page(int(state.range(0)));
    size_t symbols = 0;
    for (auto _ : state) {
        const auto found = scan::decodeWholePage(image);
        symbols = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["symbols"] = double(symbols);
}

void ReadPage(benchmark::State& state, bool retry)
{
    const QImage& image = page(int(state.range(0)));
    const scan::PrivateKey key = testing::developmentKey();
    int lines = 0;
    int retries = 0;
    for (auto _ : state) {
        const scan::PageSymbols found = scan::findSymbols(image, { .retry = retry });
        lines = 0;
        for (const scan::FoundSymbol& symbol : found.symbols)
            lines += scan::unsealLine(symbol.bytes, key).ok() ? 1 : 0;
        retries = found.retries;
    }
    state.counters["symbols"] = double(lines);
    state.counters["retries"] = double(retries);
}

void ReadPageWithRetries(benchmark::State& state)
{
    ReadPage(state, true);
}

void ReadPageWithoutRetries(benchmark::State& state)
{
    ReadPage(state, false);
}

// Argument 0: the clean 300 dpi page; 1: the hard 200 dpi page.
BENCHMARK(ZxingAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPageWithRetries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPageWithoutRetries)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The pages are printed and scanned before any timing starts, so that a profiler counting
    // the benchmarks alone (callgrind --toggle-collect) counts only the reading.
    pages();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

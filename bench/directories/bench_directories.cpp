// Reading the two directories at start-up: the shipped bank directory, and hostile texts within
// the bank directory's size limit (one line of nothing but ";", and millions of short lines).
// Run with /usr/bin/time -v and a --benchmark_filter to see the peak memory of one of them: it
// should follow the banks kept, not the separators read.
#include "quillet/Directories.h"
#include "quillet/Files.h"
#include "quillet/ResourceExtractor.h"

#include <benchmark/benchmark.h>

using namespace quillet;

namespace {

void readShippedBankDirectory(benchmark::State& state)
{
    const QByteArray text = resourceBytes(QStringLiteral("BIK"));
    for (auto _ : state) {
        BankDirectory directory = BankDirectory::fromText(text);
        benchmark::DoNotOptimize(directory);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(readShippedBankDirectory)->Unit(benchmark::kMillisecond);

// One line of `range(0)` MB of ";": one (empty) bank, a few million separators.
void readSeparators(benchmark::State& state)
{
    const QByteArray text(state.range(0) * kMegabyte, ';');
    for (auto _ : state) {
        BankDirectory directory = BankDirectory::fromText(text);
        benchmark::DoNotOptimize(directory);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(readSeparators)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// `range(0)` MB of lines "1;2" : too short to name a bank, so nothing is kept.
void readShortLines(benchmark::State& state)
{
    QByteArray text;
    while (text.size() < state.range(0) * kMegabyte)
        text += "1;2\n";
    for (auto _ : state) {
        BankDirectory directory = BankDirectory::fromText(text);
        benchmark::DoNotOptimize(directory);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(readShortLines)->Arg(4)->Unit(benchmark::kMillisecond);

// `range(0)` MB of the shortest lines that name a bank, "1;2;3;4;5;6": the most banks a file within
// the limit can hold, and so the most memory a hostile directory can take at start-up.
void readTinyBanks(benchmark::State& state)
{
    QByteArray text;
    while (text.size() < state.range(0) * kMegabyte)
        text += "1;2;3;4;5;6\n";
    for (auto _ : state) {
        BankDirectory directory = BankDirectory::fromText(text);
        benchmark::DoNotOptimize(directory);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(readTinyBanks)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

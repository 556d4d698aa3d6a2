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

// Reads `text` as the bank directory, over and over.
void readBanks(benchmark::State& state, const QByteArray& text)
{
    for (auto _ : state) {
        BankDirectory directory = BankDirectory::fromText(text);
        benchmark::DoNotOptimize(directory);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

// `range(0)` MB made of `line` repeated.
QByteArray repeated(const QByteArray& line, qint64 megabytes)
{
    QByteArray text;
    text.reserve(megabytes * kMegabyte + line.size());
    while (text.size() < megabytes * kMegabyte)
        text += line;
    return text;
}

void readShippedBankDirectory(benchmark::State& state)
{
    readBanks(state, resourceBytes(QStringLiteral("BIK")));
}
BENCHMARK(readShippedBankDirectory)->Unit(benchmark::kMillisecond);

// One line of `range(0)` MB of ";": one (empty) bank, a few million separators.
void readSeparators(benchmark::State& state)
{
    readBanks(state, QByteArray(state.range(0) * kMegabyte, ';'));
}
BENCHMARK(readSeparators)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// `range(0)` MB of lines "1;2": too short to name a bank, so nothing is kept.
void readShortLines(benchmark::State& state)
{
    readBanks(state, repeated("1;2\n", state.range(0)));
}
BENCHMARK(readShortLines)->Arg(4)->Unit(benchmark::kMillisecond);

// `range(0)` MB of the shortest lines that name a bank, "1;2;3;4;5;6": the most banks a file within
// the limit can hold, and so the most memory a hostile directory can take at start-up.
void readTinyBanks(benchmark::State& state)
{
    readBanks(state, repeated("1;2;3;4;5;6\n", state.range(0)));
}
BENCHMARK(readTinyBanks)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

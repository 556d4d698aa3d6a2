// Reading a declaration whose property sections hold many blocks: the reader that loading a
// file, the command line and reading barcodes share. The time per block should stay flat from
// ten thousand blocks to four hundred thousand (a quadratic reader took 8 s for 400k).
#include "quillet/RecordText.h"
#include "quillet/SystemInfo.h"

#include <benchmark/benchmark.h>

using namespace quillet;

namespace {

// Eight section lines of one declaration whose sections 2.1 and 2.2 hold `blocks` blocks each,
// one object in every block, written the way the writer writes them.
QStringList linesWithBlocks(qsizetype blocks)
{
    Declaration d;
    d.title.surname = QStringLiteral("Иванов");
    d.title.firstName = QStringLiteral("Иван");
    d.title.patronymic = QStringLiteral("Иванович");
    const SystemInfo system { QStringLiteral("Linux,6.1.0"), QString() };
    const QString person = writePersonBlock(d.title, system);

    QString realEstate;
    QString vehicles;
    for (qsizetype i = 0; i < blocks; ++i) {
        const QString n = QString::number(i);
        realEstate += QStringLiteral("{21%1}{[Квартира %2][индивидуальная][г. Тверь, ул. Мира, %2][54,3]}")
                          .arg(qMin<qsizetype>(i + 1, 6))
                          .arg(n);
        vehicles += QStringLiteral("{22%1}{[ВАЗ 2107 №%2][индивидуальная][ГИБДД г. Твери]}")
                        .arg(qMin<qsizetype>(i + 1, 8))
                        .arg(n);
    }
    QStringList lines;
    for (Section section : kAllSections) {
        if (section == Section::RealEstate)
            lines.append(person + realEstate);
        else if (section == Section::Vehicles)
            lines.append(person + vehicles);
        else
            lines.append(writeSectionLine(section, d, system));
    }
    return lines;
}

void readManyBlocks(benchmark::State& state)
{
    const qsizetype blocks = state.range(0);
    const QStringList lines = linesWithBlocks(blocks);
    RecordingMessages messages;
    for (auto _ : state) {
        Declaration d;
        const Result<RecordContent, RecordFailure> read = readRecord(lines, messages);
        if (read.ok())
            mergeRecord(read.value(), d);
        if (!read.ok() || d.realEstate.kinds[5].size() != blocks - 5) {
            state.SkipWithError("the declaration was not read whole");
            return;
        }
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * 2 * blocks);
    state.SetComplexityN(blocks);
}
BENCHMARK(readManyBlocks)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(400'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();

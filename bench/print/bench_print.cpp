// Printing a statement to PDF: the example declaration beside a large one (100 other incomes, 99
// flats, 300 obligations), whose time per page should be about the same; declarations with N
// other incomes and N rows in every table, to see how the time grows with the rows; and what
// reading every drawn symbol back costs on its own; and a section 2.1 with thousands of flats,
// one table row whose cells run over many pages, whose time should grow linearly with the flats.
//   QT_QPA_PLATFORM=offscreen build/bench/print/bench_print

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include "quillet/DeclarationFile.h"
#include "quillet/print/PrintRun.h"
#include "quillet/print/Statement.h"
#include "quillet/print/SymbolCheck.h"
#include "quillet/scan/SymbolCheck.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace quillet;

namespace {

Declaration withRows(int n)
{
    Declaration d = testing::fullDeclaration();
    testing::setFormCode(d.title, 5);
    d.income.otherIncomes.clear();
    for (int i = 0; i < n; ++i)
        d.income.otherIncomes.append({ QStringLiteral("Доход номер %1").arg(i), QString::number(1000 + i) });
    for (TableSection& table : d.tables) {
        table.rows.clear();
        for (int i = 0; i < n; ++i)
            table.rows.append(TableRow { { QStringLiteral("Строка %1").arg(i), QStringLiteral("вторая графа"),
                QStringLiteral("1000"), QStringLiteral("5"), QStringLiteral("5000") } });
    }
    return d;
}

void printToPdf(benchmark::State& state, const Declaration& declaration)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    print::PrintRequest request;
    request.pdfPath = dir.filePath(QStringLiteral("out.pdf"));
    request.environment = testing::testEnvironment();
    request.readSymbol = scan::readDrawnSymbol;
    int pages = 0;
    for (auto _ : state) {
        const print::PrintResult result = print::runPrint(declaration, request, messages);
        if (result.status != print::PrintResult::Status::Printed)
            state.SkipWithError("not printed");
        pages = result.pages;
    }
    state.counters["pages"] = pages;
    // Time per page: iterations x pages, inverted.
    state.counters["per_page"] = benchmark::Counter(
        double(state.iterations()) * pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

Declaration withFlats(int n)
{
    Declaration d = withRows(1);
    d.realEstate = RealEstateSection {};
    for (int i = 0; i < n; ++i)
        d.realEstate.addObject(RealEstateKind::Flat,
            { QStringLiteral("Квартира %1").arg(i), QStringLiteral("индивидуальная"),
                QStringLiteral("г. Москва, ул. Тверская, д. %1, кв. %2").arg(1 + i / 100).arg(1 + i % 100),
                QString::number(30 + i % 70) });
    return d;
}

Declaration example()
{
    Declaration d;
    RecordingMessages messages;
    (void)loadDeclarationFile(QStringLiteral(QUILLET_EXAMPLES_DIR "/sample.qlt"), d, messages);
    return d;
}

void BM_PrintExample(benchmark::State& state)
{
    const Declaration d = example();
    if (d.title.surname.isEmpty()) {
        state.SkipWithError("cannot load the example");
        return;
    }
    printToPdf(state, d);
}
// The print run reads its symbols back on a second thread: CPU time is the whole process's.
BENCHMARK(BM_PrintExample)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PrintLargeDeclaration(benchmark::State& state)
{
    printToPdf(state, testing::largeDeclaration());
}
BENCHMARK(BM_PrintLargeDeclaration)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The read-back check alone: every drawn symbol rasterised at 300 dots per inch and read.
void checkSymbols(benchmark::State& state, const Declaration& declaration)
{
    RecordingMessages messages;
    const print::StatementDrawing drawing
        = print::drawStatement(declaration, testing::testEnvironment(), messages, nullptr);
    for (auto _ : state) {
        if (!print::checkSymbolsReadBack(drawing.symbols, scan::readDrawnSymbol).isEmpty())
            state.SkipWithError("a symbol does not read back");
    }
    state.counters["symbols"] = double(drawing.symbols.size());
}

void BM_CheckSymbolsExample(benchmark::State& state)
{
    checkSymbols(state, example());
}
BENCHMARK(BM_CheckSymbolsExample)->Unit(benchmark::kMillisecond);

void BM_CheckSymbolsLargeDeclaration(benchmark::State& state)
{
    checkSymbols(state, testing::largeDeclaration());
}
BENCHMARK(BM_CheckSymbolsLargeDeclaration)->Unit(benchmark::kMillisecond);

void BM_PrintRows(benchmark::State& state)
{
    printToPdf(state, withRows(int(state.range(0))));
}
BENCHMARK(BM_PrintRows)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_PrintFlats(benchmark::State& state)
{
    printToPdf(state, withFlats(int(state.range(0))));
}
BENCHMARK(BM_PrintFlats)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Printing a statement to PDF: the example declaration, and declarations with N other incomes
// and N rows in every table, to see how the time grows with the rows.
//   QT_QPA_PLATFORM=offscreen build/bench/print/bench_print

#include "SampleDeclarations.h"

#include "quillet/DeclarationFile.h"
#include "quillet/print/PrintRun.h"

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
        d.income.otherIncomes.append({QStringLiteral("Доход номер %1").arg(i), QString::number(1000 + i)});
    for (TableSection& table : d.tables) {
        table.rows.clear();
        for (int i = 0; i < n; ++i)
            table.rows.append(TableRow{{QStringLiteral("Строка %1").arg(i), QStringLiteral("вторая графа"),
                                        QStringLiteral("1000"), QStringLiteral("5"), QStringLiteral("5000")}});
    }
    return d;
}

void printToPdf(benchmark::State& state, const Declaration& declaration)
{
    QTemporaryDir dir;
    RecordingMessages messages;
    print::PrintRequest request;
    request.pdfPath = dir.filePath(QStringLiteral("out.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const print::PrintResult result = print::runPrint(declaration, request, messages);
        if (result.status != print::PrintResult::Status::Printed)
            state.SkipWithError("not printed");
        pages = result.pages;
    }
    state.counters["pages"] = pages;
}

void BM_PrintExample(benchmark::State& state)
{
    Declaration d;
    RecordingMessages messages;
    if (!loadDeclarationFile(QStringLiteral(QUILLET_EXAMPLES_DIR "/sample.qlt"), d, messages).filled()) {
        state.SkipWithError("cannot load the example");
        return;
    }
    // The example leaves its last obligation row whole; answer the checks' question anyway.
    printToPdf(state, d);
}
BENCHMARK(BM_PrintExample)->Unit(benchmark::kMillisecond);

void BM_PrintRows(benchmark::State& state)
{
    printToPdf(state, withRows(int(state.range(0))));
}
BENCHMARK(BM_PrintRows)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

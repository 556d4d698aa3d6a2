// Loading a declaration file into the main window, from reading the file to every page showing
// its part: the example declaration beside large ones (100 other incomes, 99 objects of every
// kind of property, and a growing number of rows in every one of the five tables). The times of
// the large ones should grow in proportion to their rows.
//
//   build/bench/load/bench_load            (runs on the offscreen platform)

#include "quillet/DeclarationFile.h"
#include "quillet/Messages.h"
#include "quillet/SystemInfo.h"
#include "quillet/app/MainWindow.h"
#include "quillet/app/WindowEnvironment.h"

#include "WindowBenchmarkMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

quillet::Declaration largeDeclaration(int tableRows)
{
    using namespace quillet;
    Declaration d;
    d.title.surname = QStringLiteral("Иванов");
    d.title.firstName = QStringLiteral("Иван");
    d.title.patronymic = QStringLiteral("Иванович");
    d.title.fillDate = QStringLiteral("30.04.2010");
    for (int i = 0; i < 100; ++i)
        d.income.otherIncomes.append({ QStringLiteral("Доход %1").arg(i), QString::number(1000 + i) });
    for (int kind = 1; kind <= RealEstateSection::kKindCount; ++kind)
        for (int i = 0; i < 99; ++i)
            d.realEstate.addObject(kind,
                { QStringLiteral("Объект %1").arg(i), QStringLiteral("собственность"),
                    QStringLiteral("г. Москва, ул. Ленина, %1").arg(i), QStringLiteral("54,3") });
    for (int kind = 1; kind <= VehicleSection::kKindCount; ++kind)
        for (int i = 0; i < 99; ++i)
            d.vehicles.addObject(kind,
                { QStringLiteral("Марка %1").arg(i), QStringLiteral("собственность"),
                    QStringLiteral("ГИБДД г. Москвы") });
    for (TableSection& table : d.tables) {
        table.rows.clear();
        for (int i = 0; i < tableRows; ++i)
            table.rows.append(TableRow { { QStringLiteral("Наименование %1").arg(i),
                QStringLiteral("40817810938160925982"), QStringLiteral("15.03.2005"),
                QStringLiteral("Вклад до востребования"), QString::number(15230 + i) } });
    }
    return d;
}

// A fresh window for every load (a load adds rows to those shown); only the load is timed.
void loadInto(benchmark::State& state, const QString& workingDirectory, const QString& file)
{
    quillet::RecordingMessages messages;
    quillet::app::WindowEnvironment environment = quillet::app::desktopEnvironment(messages);
    environment.workingDirectory = workingDirectory;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<quillet::app::MainWindow>(environment);
        window->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        const bool loaded = window->session().loadDeclaration(file);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(loaded);

        state.PauseTiming();
        if (!loaded)
            state.SkipWithError("the declaration was not loaded");
        window.reset();
        state.ResumeTiming();
    }
    if (!messages.shown.isEmpty())
        state.SkipWithError(qPrintable(messages.texts().join(u'\n')));
}

QTemporaryDir& workingDirectory()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_LoadExample(benchmark::State& state)
{
    loadInto(state, workingDirectory().path(), QStringLiteral(QUILLET_EXAMPLES_DIR "/sample.qlt"));
}
BENCHMARK(BM_LoadExample)->Unit(benchmark::kMillisecond);

// The argument is the number of rows in every table.
void BM_LoadLarge(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString file = QDir(workingDirectory().path()).filePath(QStringLiteral("large%1.qlt").arg(rows));
    if (!QFile::exists(file)) {
        const quillet::Result<void> saved
            = quillet::saveDeclarationFile(file, largeDeclaration(rows), quillet::currentSystemInfo());
        if (!saved.ok()) {
            state.SkipWithError(qPrintable(saved.error().message));
            return;
        }
    }
    loadInto(state, workingDirectory().path(), file);
    state.SetComplexityN(rows);
}
BENCHMARK(BM_LoadLarge)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

QUILLET_WINDOW_BENCHMARK_MAIN()

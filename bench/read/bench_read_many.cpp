// An office reads a whole stack in one run, thousands of declarants, many of them namesakes (one
// surname, name and patronymic in every statement here: the worst case for choosing file names).
// Measured: the sealed symbols sorted into statements (each opened with the office's key) and the
// file chosen for each statement. Reported per declarant, which stays flat from 500 to 4,000.
#include "ScanFixtures.h"

#include "quillet/DeclarationFile.h"
#include "quillet/scan/Collector.h"

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

struct Stack {
    QList<QByteArray> symbols; // every section of every statement, sealed, in stack order
    QList<Declaration> declarations;
};

// `count` namesakes told apart by their birth dates, each statement's eight sections sealed.
const Stack& stackOf(int count)
{
    static std::map<int, Stack> stacks;
    Stack& stack = stacks[count];
    if (!stack.symbols.isEmpty())
        return stack;
    for (int i = 0; i < count; ++i) {
        Declaration d;
        d.title.surname = u"Иванов"_s;
        d.title.firstName = u"Иван"_s;
        d.title.patronymic = u"Иванович"_s;
        d.title.birthDate = QDate(1950, 1, 1).addDays(i).toString(u"dd.MM.yyyy"_s);
        d.title.fillDate = u"01.04.2010"_s;
        d.income.amounts[0] = QString::number(100000 + i);
        for (const QString& line : sectionLines(d))
            stack.symbols.append(sealLine(line));
        stack.declarations.append(d);
    }
    return stack;
}

void BM_ReadStack(benchmark::State& state)
{
    const int count = int(state.range(0));
    const Stack& stack = stackOf(count);
    QTemporaryDir folder;
    for (auto _ : state) {
        scan::StatementCollector collector(developmentKey(), scan::StatementCollector::Declarants::Many);
        for (const QByteArray& symbol : stack.symbols)
            collector.add(symbol);
        if (collector.statements().size() != size_t(count))
            state.SkipWithError("the stack did not sort into its statements");
        const QStringList paths = automaticPathsIn(folder.path(), stack.declarations, QDate(2010, 4, 30));
        benchmark::DoNotOptimize(paths);
    }
    state.counters["per_declarant"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadStack)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ChooseFileNames(benchmark::State& state)
{
    const int count = int(state.range(0));
    QList<Declaration> declarations;
    for (int i = 0; i < count; ++i) {
        Declaration d;
        d.title.surname = u"Иванов"_s;
        d.title.firstName = u"Иван"_s;
        d.title.patronymic = u"Иванович"_s;
        declarations.append(d);
    }
    QTemporaryDir folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(automaticPathsIn(folder.path(), declarations, QDate(2010, 4, 30)));
    state.counters["per_declarant"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChooseFileNames)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The office's extract over a folder of statements, from the files to the finished page or
// workbook: reading every declaration file, the register, the extract and its writing. The time
// per statement should stay flat from 500 to 2,000 statements.
#include "quillet/Countries.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Extract.h"
#include "quillet/Register.h"
#include "quillet/ReportTable.h"
#include "quillet/ReportXlsx.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace quillet;
using namespace Qt::StringLiterals;

namespace {

// A folder of `count` statements: officials each with a spouse and two minor children, every
// person with a flat, a garage, a place in use and a car, one official in ten with a flat abroad.
QString folderOf(int count)
{
    // One temporary folder per statement count, kept in a static map so it outlives each benchmark
    // call. The HTML, workbook and CSV benchmarks at the same size all read the same files, and
    // the folders are removed only when the statics are destroyed at exit.
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    // The first call for a count inserts an empty pointer here, which is what the check below
    // tests.
    std::unique_ptr<QTemporaryDir>& dir = folders[count];
    if (dir)
        return dir->path(); // one folder per size, made once for the whole run
    dir = std::make_unique<QTemporaryDir>();
    const SystemInfo system { u"Linux,6.1.0"_s, QString() };
    const QStringList relations { QString(), u"супруги"_s, u"несовершеннолетнего сына"_s,
        u"несовершеннолетней дочери"_s };
    // Four statements per official: i % 4 == 0 is the official's own, 1 to 3 are the spouse, son
    // and daughter. For example, i = 6 gives official 1 with relation "несовершеннолетнего сына".
    for (int i = 0; i < count; ++i) {
        const int official = i / 4;
        Declaration d;
        TitlePage& t = d.title;
        t.surname = u"Сотрудник-%1"_s.arg(official);
        t.firstName = u"Иван"_s;
        t.patronymic = u"Иванович"_s;
        t.birthDate = u"01.02.1970"_s;
        t.workPlace = u"Министерство, советник отдела %1"_s.arg(official % 50);
        // The day cycles from 01 to 28, zero-padded to two digits: i = 30 gives "03.04.2010".
        t.fillDate = u"%1.04.2010"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        if (i % 4 != 0) {
            t.aboutRelative = true;
            t.relation = relations[i % 4];
            t.relativeSurname = t.surname;
            t.relativeFirstName = u"Член-%1"_s.arg(i % 4);
            // Both placeholders take i % 4, so i = 3 gives "03.05.2003".
            t.relativeBirthDate = u"0%1.05.200%1"_s.arg(i % 4);
        }
        d.income.amounts[0] = QString::number(100000 + i * 37);
        d.income.otherIncomes = { { u"Пенсия"_s, u"1000,50"_s } };
        // Every statement of officials 0, 10, 20 and so on (statements 0–3, 40–43 and so on),
        // relatives included, gets the flat abroad; the others get a Moscow flat with a distinct
        // house number.
        const QString where
            = official % 10 == 0 ? u"Болгария, г. Варна"_s : u"г. Москва, ул. Тверская, д. %1"_s.arg(i);
        d.realEstate.addObject(
            RealEstateKind::Flat, { u"Квартира"_s, u"индивидуальная"_s, where, u"54,3"_s });
        d.realEstate.addObject(
            RealEstateKind::Garage, { u"Гараж"_s, u"индивидуальная"_s, u"г. Москва"_s, u"18"_s });
        d.vehicles.addObject(VehicleKind::Car, { u"ВАЗ 2107"_s, u"индивидуальная"_s, u"ГИБДД"_s });
        d.table(Section::RealEstateInUse).rows
            = { { { u"Квартира"_s, u"бессрочное"_s, u"договор"_s, u"г. Тверь"_s, u"40"_s } } };
        d.table(Section::Accounts).rows = {
            { { u"Сбербанк"_s, u"408-17-810-4-38000012345"_s, u"01.01.2005"_s, u"текущий"_s, u"100"_s } }
        };
        // Any write failure ends the process, since a short folder would fail the statement count
        // check in every benchmark.
        if (!saveDeclarationFile(QDir(dir->path()).filePath(u"%1.qlt"_s.arg(i)), d, system))
            qFatal("could not write the statements");
    }
    return dir->path();
}

// Write turns the extract's tables into bytes. Each timed iteration reads every file in the
// folder, builds the register and the extract, then writes. The folder is made before the loop, so
// making it is never timed.
template <typename Write> void publish(benchmark::State& state, Write write)
{
    const int count = int(state.range(0));
    const QString folder = folderOf(count);
    // The country names are loaded outside the timed loop; without them no extract can be made, so
    // the benchmark is skipped.
    const Result<CountryNames>& countries = CountryNames::installed();
    if (!countries.ok()) {
        state.SkipWithError("iso-codes is not installed");
        return;
    }
    for (auto _ : state) {
        const StatementRegister reg = readRegister({ folder });
        QList<RegisterProblem> problems;
        const QList<ReportTable> tables = publishedTables(reg, countries.value(), problems);
        // Stops at the first iteration that loses a statement, makes other than exactly one table
        // or reports any register problem.
        if (reg.statements.size() != count || tables.size() != 1 || !problems.isEmpty()) {
            state.SkipWithError("the statements were not all published");
            return;
        }
        const QByteArray bytes = write(tables);
        // Only the size is kept, which is enough to stop the write from being optimised away.
        benchmark::DoNotOptimize(bytes.size());
    }
    // Items per second then counts statements, and the complexity size lets the linear fit compare
    // 500, 1,000 and 2,000.
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void publishHtml(benchmark::State& state)
{
    publish(state, [](const QList<ReportTable>& tables) { return reportHtml(tables, u"Сведения"_s); });
}

void publishXlsx(benchmark::State& state)
{
    publish(state, [](const QList<ReportTable>& tables) {
        // A failed workbook yields empty bytes: the iteration is still timed, not skipped.
        const Result<QByteArray> book = reportXlsx(tables);
        return book.ok() ? book.value() : QByteArray();
    });
}

// Only reading the folder into the register and writing it as CSV, with no country names and no
// extract.
void registerCsv(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString folder = folderOf(count);
    for (auto _ : state) {
        const StatementRegister reg = readRegister({ folder });
        benchmark::DoNotOptimize(reportCsv({ registerTable(reg) }).size());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

// oN fits the three sizes to a straight line, which shows whether the time per statement stays
// flat.
BENCHMARK(publishHtml)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(publishXlsx)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(registerCsv)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();

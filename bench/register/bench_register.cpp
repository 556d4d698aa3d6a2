// The office's register as it grows: N statements (officials, each with a spouse and a child)
// recorded one transaction each as `read` records them, then the register and the website
// extract made from their declaration files with what the register knows of them. Reported per
// statement, which stays flat from 1,000 to 10,000: the work grows linearly.
#include "PostgresServer.h"

#include "quillet/Countries.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Extract.h"
#include "quillet/RecordText.h"
#include "quillet/Register.h"
#include "quillet/SystemInfo.h"
#include "quillet/office/RegisterDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillet;
using namespace quillet::office;
using quillet::testing::PostgresServer;
using namespace Qt::StringLiterals;

namespace {

// The same system description for every section line and declaration file written.
const SystemInfo kSystem { u"Linux,6.1.0"_s, QString() };

// Three statements per official: i % 3 == 0 is the official's own, 1 the spouse, 2 the son. For
// example, i = 5 gives "Сотрудник-1", a son named "Член-2", born "02.05.2005".
Declaration statement(int i)
{
    Declaration d;
    TitlePage& t = d.title;
    t.surname = u"Сотрудник-%1"_s.arg(i / 3);
    t.firstName = u"Иван"_s;
    t.patronymic = u"Иванович"_s;
    t.birthDate = u"01.02.1970"_s;
    t.workPlace = u"Министерство, советник отдела %1"_s.arg(i % 40);
    t.fillDate = u"%1.04.2010"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    if (i % 3 != 0) {
        t.aboutRelative = true;
        t.relation = i % 3 == 1 ? u"супруги"_s : u"несовершеннолетнего сына"_s;
        t.relativeSurname = t.surname;
        t.relativeFirstName = u"Член-%1"_s.arg(i % 3);
        t.relativeBirthDate = u"0%1.05.2005"_s.arg(i % 3);
    }
    d.income.amounts[0] = QString::number(100000 + i * 37);
    d.realEstate.addObject(
        RealEstateKind::Flat, { u"Квартира"_s, u"индивидуальная"_s, u"г. Москва"_s, u"54,3"_s });
    d.vehicles.addObject(VehicleKind::Car, { u"Лада"_s, u"индивидуальная"_s, u"ГИБДД"_s });
    return d;
}

// The server is started once, on the first call, and kept for the whole process. It returns null
// when it reported a problem, so the PostgreSQL benchmark skips.
PostgresServer* server()
{
    static std::unique_ptr<PostgresServer> running = std::make_unique<PostgresServer>();
    return running->problem().isEmpty() ? running.get() : nullptr;
}

// Each iteration starts from an empty register. Untimed setup covers the folder, dropping
// PostgreSQL's tables, building the readings and opening the register; only recording and noting
// files, then reading the register and making the extract, are timed.
void run(benchmark::State& state, bool postgres)
{
    const int count = int(state.range(0));
    if (postgres && !server()) {
        state.SkipWithError("no PostgreSQL server here");
        return;
    }
    const Result<CountryNames>& countries = CountryNames::installed();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        // SQLite keeps its file in the iteration's folder; PostgreSQL swaps in the server's URL
        // below.
        QString url = dir.filePath(u"register.sqlite"_s);
        if (postgres) {
            url = server()->url();
            QProcess psql;
            psql.start(u"psql"_s,
                { url, u"-q"_s, u"-c"_s,
                    u"DROP TABLE IF EXISTS staff, declaration_files, statement_lines, statements, declarants,"
                    " quillet_register"_s });
            psql.waitForFinished(60000);
        }
        QList<StatementReading> readings;
        QList<Declaration> declarations;
        for (int i = 0; i < count; ++i) {
            declarations.append(statement(i));
            StatementReading reading;
            for (Section section : kAllSections)
                if (i % 10 != 0 || section != Section::Vehicles) // one in ten read without 2.2
                    reading.lines[size_t(section)] = writeSectionLine(section, declarations.last(), kSystem);
            reading.source = u"файлы: стопка.pdf"_s;
            readings.append(reading);
        }
        Result<std::unique_ptr<RegisterDatabase>> reg
            = RegisterDatabase::open(parseRegisterLocation(url).value());
        // An open failure ends the benchmark with the register's own message.
        if (!reg.ok()) {
            state.SkipWithError(qPrintable(reg.error().message));
            return;
        }
        state.ResumeTiming();
        // The file is written before noteFile, so the register is told of a file that already
        // exists on disk with exactly this content.
        for (int i = 0; i < count; ++i) {
            const Result<RecordOutcome> recorded = reg.value()->record(readings[i]);
            const QString path = dir.filePath(u"%1.qlt"_s.arg(i));
            const QByteArray content = declarationFileContent(declarations[i], kSystem);
            state.PauseTiming(); // writing the files is the file system's work, not the register's
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                state.SkipWithError("a declaration file was not written");
            file.close();
            state.ResumeTiming();
            if (!recorded.ok() || !reg.value()->noteFile(recorded.value().statement, content, path).ok())
                state.SkipWithError("a statement was not recorded");
        }
        // Moves the database out of the result so loadFiles and readRegister can use it, combining
        // the files on disk with what was recorded.
        std::unique_ptr<RegisterDatabase> again = std::move(reg).value();
        if (!again->loadFiles().ok())
            state.SkipWithError("the register's files were not read");
        const StatementRegister filed = readRegister({ dir.path() }, again.get());
        benchmark::DoNotOptimize(registerTable(filed));
        QList<RegisterProblem> problems;
        // Without country names the extract is simply left out, not treated as an error.
        if (countries.ok())
            benchmark::DoNotOptimize(publishedTables(filed, countries.value(), problems));
    }
    // The iteration count is multiplied in and the rate inverted, giving seconds per statement:
    // 10,000 statements in 50 s reads 5 ms.
    state.counters["per_statement"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RegisterOnSqlite(benchmark::State& state)
{
    run(state, false);
}
// One iteration per size, in seconds, because each builds a whole register from empty.
BENCHMARK(BM_RegisterOnSqlite)->Arg(1000)->Arg(2500)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_RegisterOnPostgresql(benchmark::State& state)
{
    run(state, true);
}
BENCHMARK(BM_RegisterOnPostgresql)->Arg(1000)->Arg(2500)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

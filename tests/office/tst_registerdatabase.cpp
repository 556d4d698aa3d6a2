// The office's register as a database: the same cases on the embedded SQLite file and on a real
// PostgreSQL server that the test starts itself, and what each does when it fails.
#include "PostgresServer.h"

#include "quillet/DeclarationFile.h"
#include "quillet/RecordText.h"
#include "quillet/SystemInfo.h"
#include "quillet/office/OfficeRegister.h"
#include "quillet/office/RegisterDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quillet;
using namespace quillet::office;
using quillet::testing::PostgresServer;
using namespace Qt::StringLiterals;

namespace {

const SystemInfo kSystem { u"Linux,6.1.0"_s, QString() };

// Builds a declaration in which only the surname, the first income amount and the fill date vary,
// so two calls with the same three arguments describe the same person and the same statement.
// Tests change the salary to make the income section differ, and the fill date to say which of two
// statements came later.
Declaration statementOf(
    const QString& surname, const QString& salary, const QString& fillDate = u"28.04.2010"_s)
{
    Declaration d;
    d.title.surname = surname;
    d.title.firstName = u"Иван"_s;
    d.title.patronymic = u"Иванович"_s;
    d.title.birthDate = u"01.02.1970"_s;
    d.title.fillDate = fillDate;
    d.income.amounts[0] = salary;
    // A flat is always added, so the real estate section is never empty.
    d.realEstate.addObject(
        RealEstateKind::Flat, { u"Квартира"_s, u"индивидуальная"_s, u"г. Москва"_s, u"54,3"_s });
    return d;
}

// The statement as read, with the sections `notRead` ("1,2.1") left out.
StatementReading readingOf(
    const Declaration& d, const QString& notRead = QString(), const QString& source = u"файлы: a.pdf"_s)
{
    StatementReading reading;
    // An empty `notRead` splits to an empty list, so every section gets a line. With "1,2.1" the
    // sections whose number is "1" or "2.1" are skipped, and their entries in `reading.lines` keep
    // their default value.
    const QStringList skipped = notRead.split(u',', Qt::SkipEmptyParts);
    for (Section section : kAllSections)
        if (!skipped.contains(sectionFacts(section).number))
            reading.lines[size_t(section)] = writeSectionLine(section, d, kSystem);
    // The two-officer test passes its own source here, so each officer's readings name that
    // officer.
    reading.source = source;
    return reading;
}

// Returns null when either parsing or opening fails. Only a failed open prints its message, so a
// URL that does not parse fails quietly. Callers test the pointer with QVERIFY.
std::unique_ptr<RegisterDatabase> openOrFail(const QString& url)
{
    const Result<RegisterLocation> location = parseRegisterLocation(url);
    if (!location.ok())
        return nullptr;
    Result<std::unique_ptr<RegisterDatabase>> opened = RegisterDatabase::open(location.value());
    if (!opened.ok()) {
        qWarning().noquote() << opened.error().message;
        return nullptr;
    }
    // Moving the Result lets the unique_ptr be taken out of it.
    return std::move(opened).value();
}

} // namespace

// Every case runs against one PostgreSQL server, started once for the whole run, and against
// SQLite files in one temporary folder. Each case gets a register of its own through urlOf.
class TestRegisterDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void recordsWhatWasRead_data();
    void recordsWhatWasRead();
    void twoOfficersAtOnceRecordEachStatementOnce_data();
    void twoOfficersAtOnceRecordEachStatementOnce();
    void staffListSaysWhoHasNotHandedIn_data();
    void staffListSaysWhoHasNotHandedIn();
    void filesAreKnownByTheirContent();
    void locations_data();
    void locations();
    void sqliteFileIsTheUsersAlone();
    void olderRegisterIsBroughtUpToDate_data();
    void olderRegisterIsBroughtUpToDate();
    void failuresAreToldByName_data();
    void failuresAreToldByName();
    void serverStoppedMidRun();

private:
    QString urlOf(const QString& backend);
    // A non-empty problem() means the server could not be used, and every PostgreSQL case skips.
    std::unique_ptr<PostgresServer> m_server;
    QTemporaryDir m_dir;
    // Numbers the SQLite files, so each call of urlOf("sqlite") names a file no earlier case used.
    int m_databases = 0;
};

void TestRegisterDatabase::initTestCase()
{
    // A server that fails to start only gives a warning. The SQLite cases still run, and the
    // PostgreSQL cases skip one by one.
    m_server = std::make_unique<PostgresServer>();
    if (!m_server->problem().isEmpty())
        qWarning().noquote() << "PostgreSQL:" << m_server->problem();
}

void TestRegisterDatabase::cleanupTestCase()
{
    // Stops the server at the end of the run rather than whenever the test object is destroyed.
    m_server.reset();
}

// A register of its own for each case: a new SQLite file, or the server's database emptied.
QString TestRegisterDatabase::urlOf(const QString& backend)
{
    // Only a name is made here, such as register-3.sqlite for the third call. The file is created
    // by whatever opens it.
    if (backend == u"sqlite"_s)
        return m_dir.filePath(u"register-%1.sqlite"_s.arg(++m_databases));
    // An empty URL tells the caller to skip.
    if (!m_server || !m_server->problem().isEmpty())
        return QString();
    // The server has a single database, so a fresh register there means dropping every table the
    // register uses. IF EXISTS keeps this from failing on a database that has no register yet.
    QProcess psql;
    psql.start(u"psql"_s,
        { m_server->url(), u"-q"_s, u"-c"_s,
            u"DROP TABLE IF EXISTS staff, declaration_files, statement_lines, statements, declarants, quillet_register"_s });
    // The exit status of psql is not checked here.
    psql.waitForFinished(30000);
    // The URL is the same for every case. What differs between cases is only that the tables were
    // dropped.
    return m_server->url();
}

void TestRegisterDatabase::recordsWhatWasRead_data()
{
    QTest::addColumn<QString>("backend");
    // Readings one after the other: "SURNAME SALARY FILLDATE NOTREAD" (NOTREAD "-" for none).
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QStringList>("kinds"); // what each reading did
    // The statements then recorded, "SURNAME complete|incomplete in-force|replaced READINGS".
    QTest::addColumn<QStringList>("statements");

    // Each row is made once per backend, with the backend's name in front of the row name.
    for (const QString& backend : { u"sqlite"_s, u"postgresql"_s }) {
        // Returns a pointer to the new row, so each row below can be filled with `*row(...) <<
        // ...`.
        const auto row = [&](const char* name) {
            return &QTest::newRow(qPrintable(backend + u": "_s + QLatin1StringView(name)));
        };
        *row("complete") << backend << QStringList { u"Иванов 1000 28.04.2010 -"_s }
                         << QStringList { u"new"_s } << QStringList { u"Иванов complete in-force 1"_s };
        *row("read twice") << backend
                           << QStringList { u"Иванов 1000 28.04.2010 -"_s, u"Иванов 1000 28.04.2010 -"_s }
                           << QStringList { u"new"_s, u"same"_s }
                           << QStringList { u"Иванов complete in-force 2"_s };
        *row("incomplete, then completed")
            << backend << QStringList { u"Иванов 1000 28.04.2010 1,2.1"_s, u"Иванов 1000 28.04.2010 -"_s }
            << QStringList { u"new"_s, u"completed"_s } << QStringList { u"Иванов complete in-force 2"_s };
        *row("two halves") << backend
                           << QStringList { u"Иванов 1000 28.04.2010 4.2,5.1,5.2"_s,
                                  u"Иванов 1000 28.04.2010 1,2.1,2.2,3"_s }
                           << QStringList { u"new"_s, u"completed"_s }
                           << QStringList { u"Иванов complete in-force 2"_s };
        *row("incomplete read again")
            << backend << QStringList { u"Иванов 1000 28.04.2010 3"_s, u"Иванов 1000 28.04.2010 3,4.1"_s }
            << QStringList { u"new"_s, u"same"_s } << QStringList { u"Иванов incomplete in-force 2"_s };
        *row("correction") << backend
                           << QStringList { u"Иванов 1000 15.04.2010 -"_s, u"Иванов 1500 28.04.2010 -"_s }
                           << QStringList { u"new"_s, u"correction"_s }
                           << QStringList { u"Иванов complete replaced 1"_s,
                                  u"Иванов complete in-force 1"_s };
        // The statement filled in later is in force whichever was read last.
        *row("correction read first")
            << backend << QStringList { u"Иванов 1500 28.04.2010 -"_s, u"Иванов 1000 15.04.2010 -"_s }
            << QStringList { u"new"_s, u"correction"_s }
            << QStringList { u"Иванов complete replaced 1"_s, u"Иванов complete in-force 1"_s };
        // A section that differs makes another statement even where the rest was not read.
        *row("incomplete correction")
            << backend << QStringList { u"Иванов 1000 28.04.2010 2.1"_s, u"Иванов 1500 28.04.2010 2.1"_s }
            << QStringList { u"new"_s, u"correction"_s }
            << QStringList { u"Иванов incomplete replaced 1"_s, u"Иванов incomplete in-force 1"_s };
        *row("two people") << backend
                           << QStringList { u"Иванов 1000 28.04.2010 -"_s, u"Петров 1000 28.04.2010 -"_s }
                           << QStringList { u"new"_s, u"new"_s }
                           << QStringList { u"Иванов complete in-force 1"_s,
                                  u"Петров complete in-force 1"_s };
    }
}

// Records each reading in turn and checks what each one did. It then checks the statements the
// register holds, as one string per statement.
void TestRegisterDatabase::recordsWhatWasRead()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, statements);
    const QString url = urlOf(backend);
    if (url.isEmpty())
        QSKIP(qPrintable(u"no PostgreSQL server here: "_s + m_server->problem()));
    std::unique_ptr<RegisterDatabase> reg = openOrFail(url);
    QVERIFY(reg);
    // A register that has just been made must already be at the current schema version.
    QCOMPARE(reg->schemaVersion(), RegisterDatabase::kSchemaVersion);
    // Indexed by the number of the outcome kind, so the order here must follow the enum: new,
    // same, completed, correction.
    const QStringList kindNames { u"new"_s, u"same"_s, u"completed"_s, u"correction"_s };
    for (qsizetype i = 0; i < readings.size(); ++i) {
        // For "Иванов 1000 28.04.2010 1,2.1", r[0] is the surname, r[1] the salary, r[2] the fill
        // date and r[3] the sections not read. A "-" in r[3] means none.
        const QStringList r = readings[i].split(u' ');
        const Result<RecordOutcome> outcome
            = reg->record(readingOf(statementOf(r[0], r[1], r[2]), r[3] == u"-"_s ? QString() : r[3]));
        QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
        QCOMPARE(kindNames[int(outcome.value().kind)], kinds[i]);
    }
    const Result<QList<RegisterDatabase::StatementRow>> rows = reg->statements();
    QVERIFY(rows.ok());
    QStringList recorded;
    // Only the first word of the official name, the surname, is kept. So a whole-statement row
    // reads like "Иванов complete in-force 2".
    for (const RegisterDatabase::StatementRow& row : rows.value())
        recorded.append(
            u"%1 %2 %3 %4"_s
                .arg(row.officialName.section(u' ', 0, 0), row.complete ? u"complete"_s : u"incomplete"_s,
                    row.inForce ? u"in-force"_s : u"replaced"_s)
                .arg(row.readings));
    // The comparison is between ordered lists, so the register's order of statements is checked
    // too.
    QCOMPARE(recorded, statements);
}

void TestRegisterDatabase::twoOfficersAtOnceRecordEachStatementOnce_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << u"sqlite"_s;
    QTest::newRow("postgresql") << u"postgresql"_s;
}

void TestRegisterDatabase::twoOfficersAtOnceRecordEachStatementOnce()
{
    // Two officers read the same stack at the same moment, each in a program of its own: every
    // statement is recorded once and read twice; the halves of one statement make one statement.
    QFETCH(QString, backend);
    const QString url = urlOf(backend);
    if (url.isEmpty())
        QSKIP(qPrintable(u"no PostgreSQL server here: "_s + m_server->problem()));
    // The test opens the register once before either thread starts.
    QVERIFY(openOrFail(url)); // the schema made first, as either program would
    // 40 people. The 10 with i divisible by 4 (0, 4, …, 36) are read in halves, and the other 30
    // are read whole by both officers.
    constexpr int kPeople = 40;
    // One list per thread, and each thread appends only to its own, so the lists need no lock.
    QStringList errors[2];
    const auto officer = [&](int which) {
        // Each officer opens its own connection, as a separate program would.
        std::unique_ptr<RegisterDatabase> reg = openOrFail(url);
        if (!reg) {
            errors[which].append(u"not opened"_s);
            return;
        }
        for (int i = 0; i < kPeople; ++i) {
            const Declaration d = statementOf(u"Сотрудник%1"_s.arg(i), u"1000"_s);
            // One reads the first half of every fourth statement, the other the second half.
            const QString notRead = i % 4 != 0 ? QString()
                : which == 0                   ? u"4.1,4.2,5.1,5.2"_s
                                               : u"1,2.1,2.2,3"_s;
            const Result<RecordOutcome> outcome
                = reg->record(readingOf(d, notRead, u"officer %1"_s.arg(which)));
            if (!outcome.ok())
                errors[which].append(outcome.error().message);
        }
    };
    std::thread first(officer, 0);
    std::thread second(officer, 1);
    first.join();
    second.join();
    // Messages from both officers are joined, so a failure shows every error at once.
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable((errors[0] + errors[1]).join(u'\n')));
    std::unique_ptr<RegisterDatabase> reg = openOrFail(url);
    const Result<QList<RegisterDatabase::StatementRow>> rows = reg->statements();
    QVERIFY(rows.ok());
    // Exactly one row per person. A statement recorded twice by the two connections would give
    // more than 40.
    QCOMPARE(rows.value().size(), kPeople);
    for (const RegisterDatabase::StatementRow& row : rows.value()) {
        QVERIFY2(row.complete && row.inForce, qPrintable(row.officialName));
        // Two readings each: two whole readings, or the two halves.
        QCOMPARE(row.readings, 2);
    }
}

void TestRegisterDatabase::staffListSaysWhoHasNotHandedIn_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << u"sqlite"_s;
    QTest::newRow("postgresql") << u"postgresql"_s;
}

void TestRegisterDatabase::staffListSaysWhoHasNotHandedIn()
{
    // Statements recorded (one late, one incomplete), a staff list with two namesakes told apart
    // by birth date and one who has not handed in: the register alone says who is where.
    QFETCH(QString, backend);
    const QString url = urlOf(backend);
    if (url.isEmpty())
        QSKIP(qPrintable(u"no PostgreSQL server here: "_s + m_server->problem()));
    std::unique_ptr<RegisterDatabase> reg = openOrFail(url);
    QVERIFY(reg);
    // This Иванов differs from the next one only by birth date, and by a fill date of 20.04.2010.
    Declaration older = statementOf(u"Иванов"_s, u"1"_s, u"20.04.2010"_s);
    older.title.birthDate = u"01.01.1960"_s;
    for (const StatementReading& reading :
        { readingOf(older), readingOf(statementOf(u"Иванов"_s, u"2"_s, u"05.05.2010"_s)),
            readingOf(statementOf(u"Петров"_s, u"3"_s), u"3"_s) })
        QVERIFY(reg->record(reading).ok());
    // The first two names differ only in letter case and birth date, so the match must ignore case
    // and use the birth date to tell the namesakes apart. Сидоров has no statement at all.
    const QList<StaffMember> staff { { u"Иванов Иван Иванович"_s, u"01.01.1960"_s, {}, {} },
        { u"иванов иван иванович"_s, u"01.02.1970"_s, {}, {} },
        { u"Петров Иван Иванович"_s, QString(), {}, {} }, { u"Сидоров Иван Иванович"_s, QString(), {}, {} } };
    QVERIFY(reg->replaceStaff(2009, staff).ok());
    // The connection is closed before registerView opens the same location itself.
    reg.reset();

    // The view is built from the location alone, so everything it shows must come from what was
    // stored.
    const Result<RegisterView> view = registerView(parseRegisterLocation(url).value(), {}, {}, QString());
    QVERIFY2(view.ok(), qPrintable(view.ok() ? QString() : view.error().message));
    QCOMPARE(view.value().tables.size(), 2);
    const ReportTable& handIn = view.value().tables[1];
    QStringList states;
    for (const ReportRow& row : handIn.rows)
        states.append(row.cells.value(4).text);
    // The states follow the staff order. The statement filled on 20.04.2010 counts as on time and
    // the one filled on 05.05.2010 as late, so the deadline falls between those two dates.
    QCOMPARE(states, (QStringList { u"сдана"_s, u"сдана с опозданием"_s, u"неполная"_s, u"не сдана"_s }));
    QVERIFY2(handIn.caption.contains(u"24.05.2010"_s), qPrintable(handIn.caption));
}

void TestRegisterDatabase::filesAreKnownByTheirContent()
{
    // A declaration file written from an incomplete reading holds its missing sections empty: the
    // register says which they were, and the file written once the statement is complete says so.
    std::unique_ptr<RegisterDatabase> reg = openOrFail(urlOf(u"sqlite"_s));
    QVERIFY(reg);
    const Declaration d = statementOf(u"Иванов"_s, u"1000"_s);
    // The first reading leaves out sections 1 and 2.1, which the register reports as Income and
    // RealEstate.
    const Result<RecordOutcome> first = reg->record(readingOf(d, u"1,2.1"_s));
    QVERIFY(first.ok());
    // The file written from that reading has those two sections empty, the way a file written from
    // an incomplete reading would.
    Declaration partial = d;
    partial.income = {};
    partial.realEstate = {};
    const QByteArray incomplete = declarationFileContent(partial, kSystem);
    // Ties the fingerprint of the file's bytes to the statement and to the path the file was
    // written to.
    QVERIFY(reg->noteFile(first.value().statement, incomplete, m_dir.filePath(u"a.qlt"_s)).ok());
    const Result<RecordOutcome> second = reg->record(readingOf(d));
    QVERIFY(second.ok());
    const QByteArray whole = declarationFileContent(d, kSystem);
    QVERIFY(reg->noteFile(second.value().statement, whole, m_dir.filePath(u"b.qlt"_s)).ok());

    // The file is found by its content alone. Neither the path nor the name is asked for.
    const std::optional<ReadingIndex::Entry> before = reg->lookup(contentFingerprint(incomplete));
    QVERIFY(before);
    QCOMPARE(before->notRead, (QList<Section> { Section::Income, Section::RealEstate }));
    const std::optional<ReadingIndex::Entry> after = reg->lookup(contentFingerprint(whole));
    QVERIFY(after);
    QVERIFY(after->notRead.isEmpty());
    // The completing reading updated the same statement rather than making a new one.
    QCOMPARE(after->statement, before->statement);
    // Bytes that no noted file had are not found.
    QVERIFY(!reg->lookup(contentFingerprint("a file the register never wrote")));
    // Read afresh by another program.
    std::unique_ptr<RegisterDatabase> again = openOrFail(reg->location().path);
    QVERIFY(again && again->loadFiles().ok());
    QCOMPARE(again->lookup(contentFingerprint(incomplete))->notRead, before->notRead);
}

void TestRegisterDatabase::locations_data()
{
    QTest::addColumn<QString>("given");
    // The shown form drops the password. A socket folder given as a query parameter becomes the
    // percent-encoded host.
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::newRow("a file") << u"/srv/office/register.sqlite"_s << u"/srv/office/register.sqlite"_s;
    QTest::newRow("sqlite: prefix") << u"sqlite:/srv/r.sqlite"_s << u"/srv/r.sqlite"_s;
    QTest::newRow("a server") << u"postgresql://kadry:pw@db.example:5433/register"_s
                              << u"postgresql://kadry@db.example:5433/register"_s;
    QTest::newRow("a socket") << u"postgresql://kadry@/register?host=/run/postgresql"_s
                              << u"postgresql://kadry@%2Frun%2Fpostgresql/register"_s;
    // A URL with no database name is refused, and so is a port that is not a number.
    QTest::newRow("no database") << u"postgresql://kadry@db.example"_s << QString();
    QTest::newRow("a port not a number") << u"postgresql://kadry@/r?host=/run&port=x"_s << QString();
}

void TestRegisterDatabase::locations()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);
    const Result<RegisterLocation> location = parseRegisterLocation(given);
    QCOMPARE(location.ok(), !shown.isEmpty());
    if (location.ok()) {
        QCOMPARE(location.value().shown(), shown);
        // Checked for every accepted row, not only the server row that had a password.
        QVERIFY(!location.value().shown().contains(u"pw"_s)); // never the password
    }
}

// The register file gets mode 0600 even under the common umask 022, and even when its folders do
// not exist yet.
void TestRegisterDatabase::sqliteFileIsTheUsersAlone()
{
    const QString path = m_dir.filePath(u"home/sub/register.sqlite"_s);
    // With umask 022 a file would usually come out 0644, so 0600 here must be set by the register
    // itself. The old umask is put back right after opening.
    const mode_t umask = ::umask(022);
    std::unique_ptr<RegisterDatabase> reg = openOrFail(path);
    ::umask(umask);
    QVERIFY(reg);
    // A write is made so that the file certainly exists on disk before stat.
    QVERIFY(reg->record(readingOf(statementOf(u"Иванов"_s, u"1"_s))).ok());
    struct stat info { };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Only the permission bits are compared, leaving out the file type bits.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

void TestRegisterDatabase::olderRegisterIsBroughtUpToDate_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << u"sqlite"_s;
    QTest::newRow("postgresql") << u"postgresql"_s;
}

void TestRegisterDatabase::olderRegisterIsBroughtUpToDate()
{
    // A register of the first schema (no staff lists), with a statement in it, opened by this
    // program: the statement stays, and the staff list can be kept.
    QFETCH(QString, backend);
    const QString url = urlOf(backend);
    if (url.isEmpty())
        QSKIP(qPrintable(u"no PostgreSQL server here: "_s + m_server->problem()));
    {
        std::unique_ptr<RegisterDatabase> reg = openOrFail(url);
        QVERIFY(reg && reg->record(readingOf(statementOf(u"Иванов"_s, u"1"_s))).ok());
    }
    QProcess older;
    // For SQLite the python3 sqlite3 module rewrites the file, and for PostgreSQL psql does. Both
    // drop the staff table and set the version back to 1.
    if (backend == u"sqlite"_s)
        older.start(u"python3"_s,
            { u"-c"_s,
                u"import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\nc.execute('DROP TABLE staff')\n"
                "c.execute('UPDATE quillet_register SET version = 1')\nc.commit()\n"_s,
                url });
    else
        older.start(u"psql"_s,
            { url, u"-q"_s, u"-c"_s, u"DROP TABLE staff; UPDATE quillet_register SET version = 1"_s });
    // The tool must finish within 30 s with exit code 0.
    QVERIFY(older.waitForFinished(30000) && older.exitCode() == 0);
    std::unique_ptr<RegisterDatabase> reg = openOrFail(url);
    QVERIFY(reg);
    // Opening the older register raises it to the current version.
    QCOMPARE(reg->schemaVersion(), RegisterDatabase::kSchemaVersion);
    QCOMPARE(reg->statements().value().size(), 1);
    const QList<StaffMember> staff { { u"Иванов Иван Иванович"_s, u"01.02.1970"_s, u"советник"_s,
        u"Отдел"_s } };
    QVERIFY(reg->replaceStaff(2009, staff).ok());
    // The staff list must read back equal, including the two fields the earlier tests left empty.
    QCOMPARE(reg->staff(2009).value(), staff);
}

void TestRegisterDatabase::failuresAreToldByName_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a damaged file") << u"damaged"_s << u"файл повреждён или это не реестр"_s;
    QTest::newRow("locked by another program") << u"locked"_s << u"реестр занят другой программой"_s;
    QTest::newRow("a read-only folder") << u"readonly"_s << QString();
    QTest::newRow("a newer program's register") << u"newer"_s << u"обновите программу"_s;
    QTest::newRow("a wrong password") << u"password"_s << u"сервер не принял имя пользователя или пароль"_s;
    QTest::newRow("no server there") << u"noserver"_s << u"сервер не отвечает"_s;
}

void TestRegisterDatabase::failuresAreToldByName()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    // A new folder for every row, so each fault starts from nothing.
    QTemporaryDir dir;
    QString url = dir.filePath(u"register.sqlite"_s);
    std::unique_ptr<QProcess> holder;
    bool mounted = false;
    // 8192 bytes of 'x' in place of a register.
    if (fault == u"damaged") {
        QFile file(url);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    } else if (fault == u"locked") {
        // The register is made first, so the lock is held on a real register and not on an empty
        // file.
        QVERIFY(openOrFail(url));
        // Another program holds the file for writing and does not let go.
        holder = std::make_unique<QProcess>();
        holder->start(u"python3"_s,
            { u"-c"_s,
                u"import sqlite3, sys, time\n"
                "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                "c.execute('BEGIN EXCLUSIVE')\nprint('held', flush=True)\ntime.sleep(60)\n"_s,
                url });
        // Waits for the holder's "held" line, so the exclusive transaction exists before the open
        // below. The holder would otherwise sleep 60 s, and it is killed further down.
        QVERIFY(holder->waitForReadyRead(20000));
    } else if (fault == u"readonly") {
        const QString folder = dir.filePath(u"home"_s);
        QVERIFY(QDir().mkdir(folder));
        // As root a mode does not stop a write; a read-only mount does.
        mounted
            = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
        if (!mounted)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (!mounted && ::geteuid() == 0)
            QSKIP("as root without the right to mount, a read-only folder cannot be made");
        // The expected reason is empty for this row, so only the register's name at the start of
        // the message is checked.
        url = folder + u"/register.sqlite"_s;
    } else if (fault == u"newer") {
        // The register is made first and then marked with version 99, above what this program
        // knows.
        QVERIFY(openOrFail(url));
        QProcess sqlite;
        sqlite.start(u"python3"_s,
            { u"-c"_s,
                u"import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\n"
                "c.execute('UPDATE quillet_register SET version = 99')\nc.commit()\n"_s,
                url });
        QVERIFY(sqlite.waitForFinished(20000) && sqlite.exitCode() == 0);
    } else if (fault == u"password" || fault == u"noserver") {
        if (!m_server || !m_server->problem().isEmpty())
            QSKIP(qPrintable(u"no PostgreSQL server here: "_s + m_server->problem()));
        // For "noserver", the host is the test's own temporary folder with port 5999, where no
        // socket file exists.
        url = fault == u"password" ? m_server->url(u"wrong"_s)
                                   : u"postgresql://quillet@/postgres?host=%1&port=5999"_s.arg(dir.path());
    }

    // Every URL here parses, so the fault has to show up when opening or at the first record.
    const Result<RegisterLocation> location = parseRegisterLocation(url);
    QVERIFY(location.ok());
    Result<std::unique_ptr<RegisterDatabase>> opened = RegisterDatabase::open(location.value());
    QString message;
    if (!opened.ok())
        message = opened.error().message;
    else if (const Result<RecordOutcome> recorded
             = opened.value()->record(readingOf(statementOf(u"Иванов"_s, u"1"_s)));
             !recorded.ok())
        message = recorded.error().message;
    // The holder and the mount are cleared before any check below. A failing QVERIFY returns at
    // once and would otherwise leave them in place.
    if (holder)
        holder->kill(), holder->waitForFinished();
    if (mounted)
        ::umount(QFile::encodeName(dir.filePath(u"home"_s)).constData());
    QVERIFY2(!message.isEmpty(), "the fault went unnoticed");
    // The register is named, and the reason is the officer's words, not the driver's.
    QVERIFY2(message.startsWith(u"Реестр «%1»"_s.arg(location.value().shown())), qPrintable(message));
    QVERIFY2(reason.isEmpty() || message.contains(reason), qPrintable(message));
    // The server's real password must not appear either, even in the wrong-password row.
    QVERIFY2(!message.contains(QLatin1StringView(PostgresServer::kPassword)), qPrintable(message));
}

void TestRegisterDatabase::serverStoppedMidRun()
{
    if (!m_server || !m_server->problem().isEmpty())
        QSKIP(qPrintable(u"no PostgreSQL server here: "_s + m_server->problem()));
    std::unique_ptr<RegisterDatabase> reg = openOrFail(urlOf(u"postgresql"_s));
    QVERIFY(reg);
    QVERIFY(reg->record(readingOf(statementOf(u"Иванов"_s, u"1"_s))).ok());
    // The server is stopped between two records on the same connection.
    QVERIFY(m_server->stop());
    const Result<RecordOutcome> lost = reg->record(readingOf(statementOf(u"Петров"_s, u"1"_s)));
    // The server is restarted before checking the result. A failed check returns at once and would
    // leave the server down for the cases that follow.
    QVERIFY(m_server->start());
    QVERIFY(!lost.ok());
    QVERIFY2(lost.error().message.contains(u"сервер не отвечает"_s), qPrintable(lost.error().message));
    // What was recorded before the stop is there, and recording goes on with a new connection.
    std::unique_ptr<RegisterDatabase> again = openOrFail(m_server->url());
    QVERIFY(again);
    QVERIFY(again->record(readingOf(statementOf(u"Петров"_s, u"1"_s))).ok());
    // Two statements: Иванов from before the stop and Петров from the new connection. The failed
    // Петров record left nothing.
    QCOMPARE(again->statements().value().size(), 2);
}

QTEST_MAIN(TestRegisterDatabase)
#include "tst_registerdatabase.moc"

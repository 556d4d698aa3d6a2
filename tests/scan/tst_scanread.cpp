// The whole way back: a statement printed by the program to PDF, its pages scanned (rasterised,
// turned a little, noisy, saved as images or as a PDF of images), read by `quillet-cli read` and
// by the scan dialog's file command, gives the declaration file that was printed, byte for byte.

#include "CliRun.h"
#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/DeclarationFile.h"
#include "quillet/RecordText.h"
#include "quillet/scan/Reading.h"
#include "quillet/scan/ScanDialog.h"
#include "quillet/scan/ScanMessages.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>

#include <sys/stat.h>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kKey = QStringLiteral(QUILLET_FIXTURES_DIR "/keys/dev-private.key");

} // namespace

class TestScanRead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsScannedStatement_data();
    void readsScannedStatement();
    void stackOfThreeStatementsGivesThreeFiles();
    void readReportsWhatIsWrong_data();
    void readReportsWhatIsWrong();
    void statementGoesWhereOutSays_data();
    void statementGoesWhereOutSays();
    void fileReadAgainNamesTheSectionsAlreadyIn();
    void eachFileIsReportedInTheSameWords();
    void aReadingOverItsBudgetNamesWhatWasNotRead();
    void craftedStatementsStayWhereTheyBelong_data();
    void craftedStatementsStayWhereTheyBelong();
    void readingsAreRecordedInTheRegister();
    void readNamesWhoseStatementItIs_data();
    void readNamesWhoseStatementItIs();

private:
    QTemporaryDir m_dir;
    Declaration m_declaration;
    QString m_pdf;
    QByteArray m_expected;
    QList<QImage> m_pages; // the printed statement scanned at 300 dpi
};

void TestScanRead::initTestCase()
{
    if (!printsWithDevelopmentKey())
        QSKIP("built with an office's own public key: printed symbols do not open with the development key");
    m_declaration = fullDeclaration();
    m_pdf = m_dir.filePath(u"statement.pdf"_s);
    QVERIFY(printToPdf(m_declaration, m_pdf));
    m_expected = declarationFileContent(m_declaration, currentSystemInfo());
    m_pages = scanPdf(m_pdf, { 300, 0, 0, 1 });
    QVERIFY(m_pages.size() > 3);
}

void TestScanRead::readsScannedStatement_data()
{
    QTest::addColumn<int>("dotsPerInch");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<int>("noise");
    QTest::addColumn<QString>("format"); // "" reads the printed PDF itself

    QTest::newRow("printed PDF") << 0 << 0.0 << 0 << QString();
    QTest::newRow("300 dpi, turned 1.2°, noisy, PNG") << 300 << 1.2 << 40 << u"png"_s;
    QTest::newRow("300 dpi, turned -0.8°, noisy, JPEG") << 300 << -0.8 << 30 << u"jpg"_s;
    QTest::newRow("200 dpi, turned 1°, noisy, PNG") << 200 << 1.0 << 30 << u"png"_s;
    QTest::newRow("200 dpi, turned -1.5°, PDF of images") << 200 << -1.5 << 20 << u"pdf"_s;
}

void TestScanRead::readsScannedStatement()
{
    QFETCH(int, dotsPerInch);
    QFETCH(double, degrees);
    QFETCH(int, noise);
    QFETCH(QString, format);

    QTemporaryDir dir;
    QStringList files;
    if (format.isEmpty()) {
        files = { m_pdf };
    } else {
        const QList<QImage> pages = scanPdf(m_pdf, { dotsPerInch, degrees, noise, 7 });
        QVERIFY(!pages.isEmpty());
        if (format == u"pdf"_s) {
            files = { dir.filePath(u"scan.pdf"_s) };
            QVERIFY(writeImagePdf(pages, dotsPerInch, files.first()));
        } else {
            for (qsizetype i = 0; i < pages.size(); ++i) {
                files.append(dir.filePath(u"page%1.%2"_s.arg(i + 1).arg(format)));
                QVERIFY(pages[i].save(files.last(), nullptr, 85));
            }
        }
    }

    const QString out = dir.filePath(u"read.qlt"_s);
    const CliRun run = runCli(QStringList { u"read"_s, u"--key"_s, kKey, u"-o"_s, out } + files);
    QVERIFY2(run.status == 0, qPrintable(run.err + run.out));
    // The sample is the statement about the official's wife.
    QVERIFY2(
        run.out.contains(u"Иванова Мария Петровна (супруга; служащий Иванов Иван Иванович): считаны разделы "
                         "1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2 -> "_s),
        qPrintable(run.out));
    QCOMPARE(fileContent(out), m_expected);

    // The dialog's file command, into an empty dialog.
    scan::ScanDialog scanDialog(developmentKey());
    scanDialog.readFiles(files);
    QVERIFY2(scanDialog.complete(), qPrintable(scanDialog.reportLabel->text()));
    QVERIFY(scanDialog.fillButton->isEnabled());
    Declaration read;
    RecordingMessages messages;
    const Result<RecordContent, RecordFailure> record = readRecord(scanDialog.sectionLines(), messages);
    QVERIFY2(record.ok(), qPrintable(record.error().message));
    mergeRecord(record.value(), read);
    QCOMPARE(declarationFileContent(read, currentSystemInfo()), m_expected);
}

void TestScanRead::stackOfThreeStatementsGivesThreeFiles()
{
    QTemporaryDir dir;
    const QList<Declaration> declarations { declarantNamed(u"Петров"_s, 1), declarantNamed(u"Сидоров"_s, 4),
        declarantNamed(u"Кузнецов"_s, 7) };
    QList<QImage> stack;
    QSet<QByteArray> expected;
    for (qsizetype i = 0; i < declarations.size(); ++i) {
        const QString pdf = dir.filePath(u"printed%1.pdf"_s.arg(i));
        QVERIFY(printToPdf(declarations[i], pdf));
        // The last statement was fed upside down.
        stack += scanPdf(pdf, { 200, 0.6 * double(i) - 0.5 + (i == 2 ? 180 : 0), 15, unsigned(i + 1) });
        expected.insert(declarationFileContent(declarations[i], currentSystemInfo()));
    }
    // Pages in any order, as a stack of paper is fed.
    std::shuffle(stack.begin(), stack.end(), std::mt19937(3));
    const QString scanned = dir.filePath(u"stack.pdf"_s);
    QVERIFY(writeImagePdf(stack, 200, scanned));

    const QString folder = dir.filePath(u"read"_s);
    const CliRun run = runCli({ u"read"_s, u"--key"_s, kKey, u"-o"_s, folder, scanned });
    QVERIFY2(run.status == 0, qPrintable(run.err + run.out));
    const QStringList files = QDir(folder).entryList({ u"*.qlt"_s }, QDir::Files);
    QCOMPARE(files.size(), 3);
    QSet<QByteArray> read;
    for (const QString& file : files)
        read.insert(fileContent(QDir(folder).filePath(file)));
    QCOMPARE(read, expected);
}

void TestScanRead::readReportsWhatIsWrong_data()
{
    QTest::addColumn<QString>("input"); // "pages:N" the first N scanned pages, "blank", "text", "-" nothing
    QTest::addColumn<QString>("key"); // "" the development key, else a file name in the folder
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("written");

    QTest::newRow("no key file") << u"pages:1"_s << u"private.key"_s << u"Не найден файл закрытого ключа"_s
                                 << false;
    QTest::newRow("a page without symbols")
        << u"blank"_s << QString() << u"Штрих-коды справки не найдены."_s << false;
    QTest::newRow("not an image") << u"text"_s << QString() << u"не является изображением"_s << false;
    QTest::newRow("some pages missing")
        << u"pages:3"_s << QString() << u"; нет разделов 2.2, 3, 4.1"_s << true;
}

void TestScanRead::readReportsWhatIsWrong()
{
    QFETCH(QString, input);
    QFETCH(QString, key);
    QFETCH(QString, said);
    QFETCH(bool, written);

    QTemporaryDir dir;
    QStringList files;
    if (input.startsWith(u"pages:"_s)) {
        for (int i = 0; i < input.section(u':', 1).toInt(); ++i) {
            files.append(dir.filePath(u"page%1.tif"_s.arg(i + 1))); // TIFF, as many scanners write
            QVERIFY(m_pages[i].save(files.last()));
        }
    } else if (input == u"blank"_s) {
        files.append(dir.filePath(u"blank.png"_s));
        QImage blank(2480, 3508, QImage::Format_Grayscale8);
        blank.fill(255);
        QVERIFY(blank.save(files.last()));
    } else {
        files.append(dir.filePath(u"notes.txt"_s));
        QFile text(files.last());
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a scan\n");
    }
    const QString out = dir.filePath(u"read.qlt"_s);
    const CliRun run
        = runCli(QStringList { u"read"_s, u"--key"_s, key.isEmpty() ? kKey : dir.filePath(key), u"-o"_s, out }
            + files);
    QCOMPARE(run.status, 1);
    const QString all = run.out + run.err;
    QVERIFY2(all.contains(said), qPrintable(all));
    if (key == u"private.key"_s)
        QVERIFY(run.err.contains(dir.filePath(key)));
    QCOMPARE(QFile::exists(out), written);
}

void TestScanRead::statementGoesWhereOutSays_data()
{
    QTest::addColumn<QString>("out"); // -o, in a fresh folder; "" leaves it out
    QTest::addColumn<bool>("existing"); // the folder "read" is there beforehand
    QTest::addColumn<QString>("written"); // where the file is, "read/*" an automatic name there

    QTest::newRow("a file") << u"ivanov.qlt"_s << false << u"ivanov.qlt"_s;
    QTest::newRow("an existing folder") << u"read"_s << true << u"read/*"_s;
    QTest::newRow("a folder still to be made") << u"read/"_s << false << u"read/*"_s;
    QTest::newRow("nothing: the working directory") << QString() << false << u"*"_s;
}

void TestScanRead::statementGoesWhereOutSays()
{
    QFETCH(QString, out);
    QFETCH(bool, existing);
    QFETCH(QString, written);

    QTemporaryDir dir;
    const QString page = dir.filePath(u"page1.png"_s);
    QVERIFY(m_pages.first().save(page));
    if (existing)
        QVERIFY(QDir(dir.path()).mkdir(u"read"_s));
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QStringList arguments { u"read"_s, u"--key"_s, kKey };
    if (!out.isEmpty())
        arguments << u"-o"_s << out;
    const CliRun run = runCli(arguments << page);
    QDir::setCurrent(working);

    // One page of the statement: read, written, and told incomplete.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.out.contains(u"-> неполная справка: "_s), qPrintable(run.err + run.out));
    const QDir folder(dir.filePath(written.section(u'/', 0, -2)));
    const QString name = written.section(u'/', -1);
    const QStringList files = folder.entryList({ name == u"*"_s ? u"*.qlt"_s : name }, QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(QDir(dir.path()).entryList({ u"*.qlt"_s }, QDir::Files).size(), written.contains(u'/') ? 0 : 1);
}

void TestScanRead::fileReadAgainNamesTheSectionsAlreadyIn()
{
    QTemporaryDir dir;
    const QString page = dir.filePath(u"page1.png"_s);
    QVERIFY(m_pages.first().save(page));
    scan::ScanDialog scanDialog(developmentKey());
    scanDialog.readFiles({ page });
    const QRegularExpression taken(u"считаны разделы (\\d(?:\\.\\d)?(?:, \\d(?:\\.\\d)?)*)"_s);
    const QString sections = taken.match(scanDialog.reportLabel->text()).captured(1);
    QVERIFY2(!sections.isEmpty(), qPrintable(scanDialog.reportLabel->text()));

    // The same page again: nothing new, and the report says why its symbols gave nothing.
    scanDialog.readFiles({ page });
    QVERIFY2(scanDialog.reportLabel->text().endsWith(u"; уже были считаны разделы "_s + sections + u'.'),
        qPrintable(scanDialog.reportLabel->text()));
}

// The reading that the dialog and quillet-cli both run: each file's sections taken, those read
// before, the symbols refused by page, and a file that is no scan, each told as it is read.
void TestScanRead::eachFileIsReportedInTheSameWords()
{
    QTemporaryDir dir;
    const QStringList files { dir.filePath(u"page1.png"_s), dir.filePath(u"again.png"_s),
        dir.filePath(u"stranger.png"_s), dir.filePath(u"notes.txt"_s) };
    QVERIFY(m_pages.first().save(files[0]));
    QVERIFY(m_pages.first().save(files[1]));
    QVERIFY(symbolPage({ { sealLineForStranger(sectionLines(m_declaration).first()) } }).save(files[2]));
    QFile notes(files[3]);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a scan\n") > 0);
    notes.close();

    scan::StatementCollector collector(developmentKey(), scan::StatementCollector::Declarants::One);
    std::vector<scan::ReadReport> reports;
    QList<int> order;
    const int read = scan::readFilesInto(collector, files, [&](int file, const scan::ReadReport& report) {
        order.append(file);
        reports.push_back(report);
    });
    QCOMPARE(read, 4);
    QCOMPARE(order, (QList<int> { 0, 1, 2, 3 }));

    QVERIFY(!reports[0].taken.isEmpty());
    QVERIFY2(reports[0].good(), qPrintable(reports[0].problems.join(u'\n')));
    QVERIFY(reports[1].taken.isEmpty());
    QCOMPARE(reports[1].again, reports[0].taken);
    QVERIFY(reports[1].good());
    QCOMPARE(reports[2].problems,
        QStringList {
            u"страница 1: "_s + scan::symbolFaultText(scan::SymbolFault::WrongKey, developmentKey()) });
    QVERIFY(!reports[2].good());
    // The reading knows it met another office's statement (or was given the wrong key), so
    // whoever shows it can say which key to give.
    QCOMPARE(collector.symbolsForAnotherKey(), 1);
    QVERIFY2(reports[3].error.contains(u"не является изображением"_s), qPrintable(reports[3].error));
    QVERIFY(!reports[3].good());

    // Stopped before it starts: nothing is read.
    const std::atomic<bool> stop = true;
    QCOMPARE(scan::readFilesInto(collector, files, {}, { .onPage = {}, .stop = &stop }), 0);
}

// The files of one reading share a budget: once it is spent, the page being read and the files
// after it are told as not read, with the reason, and what was read is kept.
void TestScanRead::aReadingOverItsBudgetNamesWhatWasNotRead()
{
    QTemporaryDir dir;
    const QStringList files { dir.filePath(u"slow.pdf"_s), dir.filePath(u"page1.png"_s),
        dir.filePath(u"again.png"_s) };
    // A quick page, then a huge one crossed by 80 000 lines that takes minutes to rasterise.
    QFile slow(files[0]);
    QVERIFY(
        slow.open(QIODevice::WriteOnly) && slow.write(linesPdf({ {}, { 14400, 14400, 80'000 }, {} })) > 0);
    slow.close();
    QVERIFY(m_pages.first().save(files[1]));
    QVERIFY(m_pages.first().save(files[2]));

    // Time enough for the quick page on a busy machine, well short of the slow one.
    scan::PageLimits limits;
#if defined(__SANITIZE_ADDRESS__)
    limits.runMilliseconds = 40'000;
#else
    limits.runMilliseconds = 10'000;
#endif
    scan::StatementCollector collector(developmentKey(), scan::StatementCollector::Declarants::One);
    std::vector<scan::ReadReport> reports;
    const int read = scan::readFilesInto(
        collector, files, [&](int, const scan::ReadReport& report) { reports.push_back(report); }, {},
        limits);
    QCOMPARE(read, 3);
    QCOMPARE(reports.size(), size_t(3));
    QCOMPARE(reports[0].error, QString());
    QCOMPARE(reports[0].pages, 1);
    QCOMPARE(reports[0].notes,
        QStringList { u"slow.pdf: страницы 2–3 не прочитаны: превышено время на чтение всех файлов."_s });
    for (int file : { 1, 2 }) {
        QCOMPARE(reports[size_t(file)].error,
            u"Файл «%1» не прочитан: превышено время на чтение всех файлов."_s.arg(files[file]));
        QCOMPARE(reports[size_t(file)].pages, 0);
    }
    QVERIFY(collector.statements().empty());
}

void TestScanRead::craftedStatementsStayWhereTheyBelong_data()
{
    QTest::addColumn<QString>("surname"); // as sealed into the statement
    QTest::addColumn<QString>("out"); // -o
    QTest::addColumn<QString>("written"); // where the one file must be, "folder/*" for a name there

    QTest::newRow("a surname that climbs out") << u"a/../../../escaped"_s << u"out/sub/"_s << u"out/sub/*"_s;
    QTest::newRow("a surname that is a path") << u"/tmp/../../etc/passwd"_s << u"out/"_s << u"out/*"_s;
    QTest::newRow("a surname of dots") << u".."_s << QString() << u"*"_s;
    QTest::newRow("control characters") << u"Ив\u001bcан\u0000ов\u0008\u0007\r"_s << u"out/"_s << u"out/*"_s;
    QTest::newRow("a link at the target") << u"Иванов"_s << u"link.qlt"_s << u"link.qlt"_s;
}

void TestScanRead::craftedStatementsStayWhereTheyBelong()
{
    QFETCH(QString, surname);
    QFETCH(QString, out);
    QFETCH(QString, written);

    // Anyone can seal: the public key is in every copy of the program.
    Declaration crafted;
    crafted.title = fullDeclaration().title;
    crafted.title.surname = surname;
    QList<PageSymbol> symbols;
    for (const QString& line : sectionLines(crafted))
        symbols.append({ sealLine(line) });
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"work"_s));
    const QString work = dir.filePath(u"work"_s);
    const QString page = dir.filePath(u"page.png"_s);
    QVERIFY(symbolPage(symbols).save(page));
    // Another user's link where the statement is to go, to a file of the victim's.
    const QString victim = dir.filePath(u"victim.txt"_s);
    QVERIFY(QFile(victim).open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(victim, work + u"/link.qlt"_s));

    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    const mode_t umask = ::umask(022);
    QStringList arguments { u"read"_s, u"--key"_s, kKey };
    if (!out.isEmpty())
        arguments << u"-o"_s << out;
    const CliRun run = runCli(arguments << page);
    ::umask(umask);
    QDir::setCurrent(working);

    // Nothing lost: the whole statement was read and written.
    QVERIFY2(run.status == 0, qPrintable(run.err + run.out));
    QVERIFY2(
        run.out.contains(u"считаны разделы 1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2 -> "_s), qPrintable(run.out));
    // What was sealed reaches the terminal only as printable text.
    const QString said = run.out + run.err;
    for (const QChar c : said)
        QVERIFY2(c == u'\n' || (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format),
            qPrintable(u"U+%1 in: "_s.arg(uint(c.unicode()), 4, 16, QChar(u'0')) + said));

    // Exactly one declaration file, where -o says, nowhere else; the user's alone.
    QStringList everywhere;
    for (QDirIterator it(
             dir.path(), { u"*.qlt"_s }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        everywhere.append(QDir(work).relativeFilePath(it.next()));
    QCOMPARE(everywhere.size(), written == u"link.qlt"_s ? 1 : 2); // the link itself is one
    const QString folder = written.contains(u'/') ? written.section(u'/', 0, -2) : QString();
    const QString name = written.section(u'/', -1);
    const QStringList files
        = QDir(work + u'/' + folder).entryList({ name == u"*"_s ? u"*.qlt"_s : name }, QDir::Files);
    QCOMPARE(files.size(), written == u"*"_s ? 2 : 1); // "*" in the working folder sees the link too
    QString file;
    for (const QString& f : files)
        if (!QFileInfo(work + u'/' + folder + u'/' + f).isSymLink())
            file = work + u'/' + folder + u'/' + f;
    QVERIFY2(!file.isEmpty(), qPrintable(files.join(u", "_s)));
    QVERIFY(QFileInfo(file).isFile());
    QCOMPARE(int(QFileInfo(file).permissions() & 0x7777),
        int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
    QCOMPARE(QFile(victim).size(), 0);
    for (QString sub = folder; !sub.isEmpty(); sub = sub.section(u'/', 0, -2))
        QCOMPARE(int(QFileInfo(work + u'/' + sub).permissions() & 0x7777),
            int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                | QFile::ExeUser));
    RecordingMessages messages;
    Declaration read;
    QVERIFY(loadDeclarationFile(file, read, messages).ok());
    QCOMPARE(read.title.surname, surname);
}

void TestScanRead::readingsAreRecordedInTheRegister()
{
    // A scan that missed three symbols, then the whole statement: the register records the
    // statement once, knows the first file lacks sections, and the second completes it.
    const QStringList lines = sectionLines(m_declaration);
    QList<PageSymbol> some;
    QList<PageSymbol> all;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        all.append({ sealLine(lines[i]) });
        if (i < 5)
            some.append(all.last());
    }
    QTemporaryDir dir;
    const QString partPage = dir.filePath(u"part.png"_s);
    const QString wholePage = dir.filePath(u"whole.png"_s);
    QVERIFY(symbolPage(some).save(partPage));
    QVERIFY(symbolPage(all).save(wholePage));
    const QString database = dir.filePath(u"office/register.sqlite"_s);
    const QString out = dir.filePath(u"read/"_s);
    const auto read = [&](const QString& page) {
        return runCli({ u"read"_s, u"--key"_s, kKey, u"--database"_s, database, u"-o"_s, out, page });
    };
    const auto registerSays = [&] { return runCli({ u"register"_s, u"--database"_s, database, out }).out; };

    const CliRun part = read(partPage);
    QCOMPARE(part.status, 1);
    QVERIFY2(part.out.contains(u"; нет разделов 4.2, 5.1, 5.2 -> неполная справка: "_s)
            && part.out.contains(u"(записана в реестр)"_s),
        qPrintable(part.out + part.err));
    QVERIFY2(registerSays().contains(u"нет: 4.2, 5.1, 5.2 не считаны"_s), qPrintable(registerSays()));

    const CliRun whole = read(wholePage);
    QVERIFY2(whole.status == 0 && whole.out.contains(u"(дополнена в реестре: теперь в ней все разделы)"_s),
        qPrintable(whole.out + whole.err));
    const CliRun again = read(wholePage);
    QVERIFY2(again.status == 0 && again.out.contains(u"(в реестре уже есть)"_s),
        qPrintable(again.out + again.err));
    const QString said = registerSays();
    QVERIFY2(!said.contains(u"не считан"_s) && said.contains(u"| да "_s), qPrintable(said.right(600)));
    const QStringList files = QDir(out).entryList({ u"*.qlt"_s }, QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(fileContent(QDir(out).filePath(files.first())), m_expected);

    // A register that cannot be reached is told, and the statement read is written all the same.
    QTemporaryDir elsewhere;
    const CliRun unreachable = runCli({ u"read"_s, u"--key"_s, kKey, u"--database"_s,
        u"postgresql://kadry@/register?host=%1&port=5999"_s.arg(elsewhere.path()), u"-o"_s,
        elsewhere.filePath(u"x.qlt"_s), wholePage });
    QCOMPARE(unreachable.status, 1);
    QVERIFY2(unreachable.err.contains(u"Реестр «postgresql://kadry@"_s)
            && unreachable.err.contains(u"сервер не отвечает"_s),
        qPrintable(unreachable.err));
    QCOMPARE(fileContent(elsewhere.filePath(u"x.qlt"_s)), m_expected);
}

void TestScanRead::readNamesWhoseStatementItIs_data()
{
    QTest::addColumn<bool>("aboutRelative");
    QTest::addColumn<QString>("relation"); // as the title page's list words it
    QTest::addColumn<QString>("heading");
    QTest::newRow("the official's own") << false << QString() << u"Иванов Иван Иванович"_s;
    QTest::newRow("his wife's") << true << u"супруги"_s
                                << u"Иванова Мария Петровна (супруга; служащий Иванов Иван Иванович)"_s;
    QTest::newRow("his son's")
        << true << u"несовершеннолетнего сына"_s
        << u"Иванова Мария Петровна (несовершеннолетний сын; служащий Иванов Иван Иванович)"_s;
    QTest::newRow("a relation the list does not have")
        << true << u"брата"_s << u"Иванова Мария Петровна (служащий Иванов Иван Иванович)"_s;
}

void TestScanRead::readNamesWhoseStatementItIs()
{
    // `read` heads each statement with the person it is about: a relative's statement is not the
    // official's, though it carries his name too.
    QFETCH(bool, aboutRelative);
    QFETCH(QString, relation);
    QFETCH(QString, heading);
    Declaration declaration;
    declaration.title = fullDeclaration().title;
    declaration.title.aboutRelative = aboutRelative;
    if (aboutRelative)
        declaration.title.relation = relation;
    QList<PageSymbol> symbols;
    for (const QString& line : sectionLines(declaration))
        symbols.append({ sealLine(line) });
    QTemporaryDir dir;
    const QString page = dir.filePath(u"page.png"_s);
    QVERIFY(symbolPage(symbols).save(page));
    const CliRun run = runCli({ u"read"_s, u"--key"_s, kKey, u"-o"_s, dir.filePath(u"read.qlt"_s), page });
    QVERIFY2(run.status == 0, qPrintable(run.err + run.out));
    QVERIFY2(run.out.startsWith(heading + u": считаны разделы "_s), qPrintable(run.out));
}

QTEST_MAIN(TestScanRead)
#include "tst_scanread.moc"

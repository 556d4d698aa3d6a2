// Scanning straight from a scanner, with SANE's own pnm backend standing in for one: it serves a
// PGM file as a scanned page. A statement printed by the program, rasterised at 300 dpi, goes
// through the SANE device, the scan, the reading, the unsealing and the collecting; and the
// scanner's faults end the scan with a message, keeping what was read, never hanging.

#include "CliRun.h"
#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/DeclarationFile.h"
#include "quillet/Settings.h"
#include "quillet/scan/Collector.h"
#include "quillet/scan/ScanDialog.h"
#include "quillet/scan/Scanner.h"
#include "quillet/scan/SymbolFinder.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <sys/stat.h>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

// The path of the development private key among the test fixtures, given to the command line's
// --key; the fixtures directory macro and the literal join into one string at compile time.
const QString kKey = QStringLiteral(QUILLET_FIXTURES_DIR "/keys/dev-private.key");

// Asks for the pnm backend's first device and sets its "filename" option, so the backend serves
// that PGM file as the scanned page; every other field of the request keeps its default.
scan::ScanRequest pnmRequest(const QString& file)
{
    scan::ScanRequest request;
    request.device = u"pnm:0"_s;
    request.options = { { u"filename"_s, file } };
    return request;
}

// Every page a scan gives, and its symbols' texts.
struct Scanned {
    // The scan's outcome as the tests read it: error text, count of pages, notes and whether it
    // was stopped.
    scan::ScanPagesResult result;
    QList<QImage> pages;
};

// Runs one scan and keeps each page in the order the callback hands it over, ignoring the page
// index; when stop is given, setting it ends the scan, as stopEndsThePageBeingScanned does.
Scanned scanAll(const scan::ScanRequest& request, const std::atomic<bool>* stop = nullptr)
{
    Scanned scanned;
    scanned.result = scan::scanPages(
        request, [&](int, const QImage& page) { scanned.pages.append(page); }, stop);
    return scanned;
}

} // namespace

// initTestCase points SANE at the test's own configuration and writes the PGM files every other
// slot scans, so nothing here works without it.
class TestScanner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void listsTheScanners();
    void scannedPageIsTheFilesPage();
    void readsStatementFromScanner_data();
    void readsStatementFromScanner();
    void badScannerArguments_data();
    void badScannerArguments();
    void scannerFaults_data();
    void scannerFaults();
    void stopEndsThePageBeingScanned();
    void dialogReadsEachPageAsScanned();
    void dialogRemembersTheScanner();
    // Last: it leaves a call behind in the backend for as long as the test runs.
    void scannerThatNeverAnswersTimesOut();

private:
    // Holds dll.conf, the printed PDF, both PGM files and the fifo; SANE_CONFIG_DIR points into
    // it, so it must live for the whole test run.
    QTemporaryDir m_dir;
    // The declaration file the command line must write, byte for byte, once it has read every
    // section.
    QByteArray m_expected;
    QString m_firstPage; // page 1 of the printed statement, 300 dpi grey PGM
    QString m_allPages; // every page, one under the other, as a long-document scan gives them
};

// Sets up SANE before any slot scans, then prints the sample statement and rasterises it into
// one-page and all-pages PGM files.
void TestScanner::initTestCase()
{
    // The test's own SANE configuration: the pnm backend alone, so no real scanner is looked for.
    QFile conf(m_dir.filePath(u"dll.conf"_s));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("pnm\n");
    conf.close();
    // Set before the first scan or scanner listing, so that only the pnm device is found.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_dir.path()));

    // A skip in initTestCase skips every slot of the class.
    if (!printsWithDevelopmentKey())
        QSKIP("built with an office's own public key: printed symbols do not open with the development key");
    const Declaration declaration = fullDeclaration();
    const QString pdf = m_dir.filePath(u"statement.pdf"_s);
    QVERIFY(printToPdf(declaration, pdf));
    m_expected = declarationFileContent(declaration, currentSystemInfo());
    // Rasterised at 300 dpi; scannedPageIsTheFilesPage later checks that the device reports the
    // same resolution.
    const QList<QImage> pages = scanPdf(pdf, { 300, 0, 0, 1 });
    QVERIFY(pages.size() > 1);
    m_firstPage = m_dir.filePath(u"page1.pgm"_s);
    // Saved as 8-bit grey, the form a PGM holds; the scanned page is compared with this file
    // converted the same way.
    QVERIFY(pages.first().convertToFormat(QImage::Format_Grayscale8).save(m_firstPage, "PGM"));
    // The tall image is as high as all pages together: pages of 3000 and 3000 rows give 6000 rows,
    // page 2 drawn from row 3000.
    int height = 0;
    for (const QImage& page : pages)
        height += page.height();
    QImage all(pages.first().width(), height, QImage::Format_Grayscale8);
    // White fill, so any page narrower than the first leaves paper, not black, beside it.
    all.fill(255);
    QPainter painter(&all);
    int y = 0;
    for (const QImage& page : pages) {
        painter.drawImage(0, y, page);
        y += page.height();
    }
    // The painter is ended before saving, so the image is no longer being painted on when it is
    // written.
    painter.end();
    m_allPages = m_dir.filePath(u"all.pgm"_s);
    QVERIFY(all.save(m_allPages, "PGM"));
}

void TestScanner::listsTheScanners()
{
    // Checks the listing both through the library and through the command line's "scanners"
    // command.
    const scan::ScannerList list = scan::listScanners();
    QVERIFY2(list.error.isEmpty(), qPrintable(list.error));
    QStringList names;
    for (const scan::ScannerDevice& device : list.devices)
        names.append(device.name);
    QVERIFY2(names.contains(u"pnm:0"_s), qPrintable(names.join(u", "_s)));
    // With only pnm in dll.conf, the first device listed is the pnm backend's.
    QCOMPARE(list.devices.front().model, u"PNM file reader"_s);

    const CliRun run = runCli({ u"scanners"_s });
    QCOMPARE(run.status, 0);
    // The command line prints the device name, a tab, then the vendor and model.
    QVERIFY2(run.out.contains(u"pnm:0\tNoname PNM file reader"_s), qPrintable(run.out));
}

void TestScanner::scannedPageIsTheFilesPage()
{
    const Scanned scanned = scanAll(pnmRequest(m_firstPage));
    QVERIFY2(scanned.result.error.isEmpty(), qPrintable(scanned.result.error));
    QCOMPARE(scanned.result.pages, 1);
    QCOMPARE(scanned.pages.size(), 1);
    const QImage& page = scanned.pages.first();
    // The page arrives pixel for pixel as the file holds it, so nothing in the scan path alters
    // the image.
    QCOMPARE(page, QImage(m_firstPage).convertToFormat(QImage::Format_Grayscale8));
    // Dots per metre times 0.0254 gives dots per inch: 11811 × 0.0254 ≈ 299.99, rounded to 300.
    QCOMPARE(qRound(page.dotsPerMeterX() * 0.0254), 300); // the device was set to 300 dpi
    QVERIFY2(scanned.result.notes.isEmpty(), qPrintable(scanned.result.notes.join(u'\n')));

    // Its symbols open and go to their sections.
    scan::StatementCollector collector(developmentKey(), scan::StatementCollector::Declarants::One);
    const scan::PageSymbols symbols = scan::findSymbols(page);
    QVERIFY(!symbols.symbols.empty());
    for (const scan::FoundSymbol& symbol : symbols.symbols)
        QVERIFY(collector.add(symbol.bytes).accepted());
    QCOMPARE(collector.statements().size(), size_t(1));
    QVERIFY(collector.statements().front().has(Section::Income));
}

void TestScanner::readsStatementFromScanner_data()
{
    QTest::addColumn<bool>("allPages");
    QTest::newRow("the whole statement in one long scan") << true;
    QTest::newRow("the first page only: an incomplete statement") << false;
}

void TestScanner::readsStatementFromScanner()
{
    QFETCH(bool, allPages);
    QTemporaryDir dir;
    const QString out = dir.filePath(u"read.qlt"_s);
    // The whole read path from the command line: scanner, key, backend option and output file.
    const CliRun run = runCli({ u"read"_s, u"--scanner"_s, u"pnm:0"_s, u"--key"_s, kKey,
        u"--scanner-option"_s, u"filename="_s + (allPages ? m_allPages : m_firstPage), u"-o"_s, out });
    // A complete statement exits 0 and writes exactly the expected file; the first page alone
    // exits 1, lists the missing sections and still writes what it read.
    if (allPages) {
        QVERIFY2(run.status == 0, qPrintable(run.err + run.out));
        // The sample is the statement about the official's wife.
        QVERIFY2(run.out.contains(u"Иванова Мария Петровна (супруга; служащий Иванов Иван Иванович): считаны "
                                  "разделы 1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2 -> "_s),
            qPrintable(run.out));
        QCOMPARE(fileContent(out), m_expected);
    } else {
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.contains(u"Иванова Мария Петровна (супруга; служащий Иванов Иван Иванович): считаны "
                                  "разделы 1;"_s),
            qPrintable(run.out));
        QVERIFY2(run.out.contains(u"; нет разделов "_s) && run.out.contains(u"5.2 -> неполная справка: "_s),
            qPrintable(run.out));
        QVERIFY(QFile::exists(out));
    }
    // Either way the backend gives one page, since the stacked image is a single tall page.
    QVERIFY2(run.err.contains(u"pnm:0: считано страниц: 1"_s), qPrintable(run.err));
}

void TestScanner::badScannerArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown source") << QStringList { u"--source"_s, u"sideways"_s }
                                    << u"--source takes feeder or flatbed"_s;
    QTest::newRow("resolution out of range")
        << QStringList { u"--dpi"_s, u"20"_s } << u"--dpi takes a resolution"_s;
    QTest::newRow("option without a value")
        << QStringList { u"--scanner-option"_s, u"filename"_s } << u"--scanner-option takes NAME=VALUE"_s;
    QTest::newRow("a file besides the scanner")
        << QStringList { u"scan.pdf"_s } << u"not from the file scan.pdf"_s;
    QTest::newRow("time limit of nothing") << QStringList { u"--timeout"_s, u"0"_s } << u"--timeout takes"_s;
}

void TestScanner::badScannerArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun run = runCli(QStringList { u"read"_s, u"--scanner"_s, u"pnm:0"_s } + arguments);
    // Status 2 marks arguments refused before any scan, apart from status 1 for a scan that fails.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestScanner::scannerFaults_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options"); // NAME=VALUE
    QTest::addColumn<QString>("message");

    // Each fault row but the unopenable file also serves the real first page, so the fault, not a
    // missing page, ends the scan.
    const QString page = u"filename="_s + m_firstPage;
    QTest::newRow("no such scanner")
        << u"nosuch:0"_s << QString() << QStringList { page }
        << u"Сканер «nosuch:0» не найден: проверьте, включён и подключён ли он."_s;
    QTest::newRow("a file the backend cannot open")
        << u"pnm:0"_s << QString() << QStringList { u"filename="_s + m_dir.filePath(u"missing.pgm"_s) }
        << u"Сканер «pnm:0», страница 1: сканер отверг параметры сканирования или не может открыть документ."_s;
    // The status-* options make the pnm backend report that scanner status instead of scanning.
    QTest::newRow("paper jam") << u"pnm:0"_s << QString() << QStringList { page, u"status-jammed=yes"_s }
                               << u"Сканер «pnm:0», страница 1: в сканере застряла бумага."_s;
    QTest::newRow("out of paper") << u"pnm:0"_s << QString() << QStringList { page, u"status-nodocs=yes"_s }
                                  << u"Сканер «pnm:0»: нет листа для сканирования."_s;
    QTest::newRow("cover open") << u"pnm:0"_s << QString() << QStringList { page, u"status-coveropen=yes"_s }
                                << u"Сканер «pnm:0», страница 1: открыта крышка сканера."_s;
    QTest::newRow("unplugged") << u"pnm:0"_s << QString() << QStringList { page, u"status-ioerror=yes"_s }
                               << u"Сканер «pnm:0», страница 1: ошибка связи со сканером (он отключён?)."_s;
    QTest::newRow("no feeder") << u"pnm:0"_s << u"feeder"_s << QStringList { page }
                               << u"У сканера «pnm:0» нет устройства подачи листов."_s;
    QTest::newRow("an option the scanner lacks")
        << u"pnm:0"_s << QString() << QStringList { page, u"duplex=yes"_s }
        << u"У сканера «pnm:0» нет параметра «duplex»."_s;
    QTest::newRow("a value the option refuses")
        << u"pnm:0"_s << QString() << QStringList { page, u"grayify=perhaps"_s }
        << u"Недопустимое значение «perhaps» параметра «grayify» сканера «pnm:0»."_s;
    // Numbers as the C library reads them, none of them a setting.
    for (const QString& number : { u"nan"_s, u"-NaN"_s, u"inf"_s, u"-infinity"_s, u"1e400"_s })
        QTest::newRow(qPrintable(u"a number option set to "_s + number))
            << u"pnm:0"_s << QString() << QStringList { page, u"brightness="_s + number }
            << u"Недопустимое значение «%1» параметра «brightness» сканера «pnm:0»."_s.arg(number);
}

void TestScanner::scannerFaults()
{
    QFETCH(QString, device);
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    scan::ScanRequest request;
    request.device = device;
    // Only "feeder" asks for the feeder; an empty source keeps the device's default.
    request.source = source == u"feeder"_s ? scan::ScannerSource::Feeder : scan::ScannerSource::Default;
    for (const QString& option : options) {
        std::pair<QString, QString> parsed;
        // Every row's options must parse, so the fault comes from the scanner, not from the option
        // text.
        QVERIFY(scan::parseScannerOption(option, parsed));
        request.options.append(parsed);
    }
    const Scanned scanned = scanAll(request);
    // A fault ends the scan with this exact message, no pages and no stop.
    QCOMPARE(scanned.result.error, message);
    QCOMPARE(scanned.result.pages, 0);
    QVERIFY(!scanned.result.stopped);

    // The command line says the same and fails; the scanner is free again afterwards.
    QTemporaryDir dir;
    QStringList arguments { u"read"_s, u"--scanner"_s, device, u"--key"_s, kKey, u"-o"_s,
        dir.filePath(u"read.qlt"_s) };
    if (!source.isEmpty())
        arguments << u"--source"_s << source;
    for (const QString& option : options)
        arguments << u"--scanner-option"_s << option;
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A failed scan leaves no output file behind.
    QVERIFY(!QFile::exists(dir.filePath(u"read.qlt"_s)));
}

void TestScanner::stopEndsThePageBeingScanned()
{
    // Stopped when half the page has come: the scan ends within the page, hands over no page and
    // frees the scanner.
    std::atomic<bool> stop = false;
    qint64 received = 0;
    scan::ScanRequest request = pnmRequest(m_firstPage);
    // Gets the bytes received so far and those expected for the page; with 1,000,000 expected,
    // stop is set once 500,000 have come.
    request.onData = [&](int, qint64 bytes, qint64 expected) {
        received = bytes;
        if (bytes * 2 >= expected)
            stop = true;
    };
    const Scanned scanned = scanAll(request, &stop);
    QVERIFY(scanned.result.stopped);
    QVERIFY2(scanned.result.error.isEmpty(), qPrintable(scanned.result.error));
    QCOMPARE(scanned.result.pages, 0);
    QVERIFY(scanned.pages.isEmpty());
    const QImage page(m_firstPage);
    // Grey pixels are one byte each, so fewer bytes than width × height means the page was cut off
    // before its end.
    QVERIFY(received < qint64(page.width()) * page.height());

    // A fresh scan of the same file succeeds, which shows the stopped scan released the device.
    const Scanned again = scanAll(pnmRequest(m_firstPage));
    QVERIFY2(again.result.error.isEmpty(), qPrintable(again.result.error));
    QCOMPARE(again.result.pages, 1);
}

void TestScanner::dialogReadsEachPageAsScanned()
{
    scan::ScanDialog scanDialog(developmentKey());
    // Returns once the scan and its reading are done, so the labels can be checked straight after.
    scanDialog.scanFromScanner(pnmRequest(m_firstPage));
    QVERIFY(!scanDialog.complete());
    QVERIFY2(scanDialog.reportLabel->text().startsWith(u"Страница 1: штрих-кодов "_s),
        qPrintable(scanDialog.reportLabel->text()));
    QVERIFY2(scanDialog.reportLabel->text().contains(u"; считаны разделы 1"_s),
        qPrintable(scanDialog.reportLabel->text()));
    QVERIFY(scanDialog.scanButton->isEnabled() && scanDialog.scanField->isEnabled());

    // The rest of the statement, scanned afterwards, completes it with what was read before.
    scanDialog.scanFromScanner(pnmRequest(m_allPages));
    QVERIFY2(scanDialog.complete(), qPrintable(scanDialog.reportLabel->text()));
    // One line for each of the eight sections.
    QCOMPARE(scanDialog.sectionLines().size(), 8);
    QVERIFY(scanDialog.fillButton->isEnabled());
}

void TestScanner::dialogRemembersTheScanner()
{
    QTemporaryDir dir;
    scan::ScanDialog scanDialog(developmentKey());
    // The chosen scanner's name is written under this directory, away from the user's own
    // settings.
    scanDialog.settingsDirectory = dir.path();
    QStringList offered;
    // Replaces the scanner choice: it records the name offered as the last one and always picks a
    // scanner that does not exist.
    scanDialog.chooseScanner = [&](QWidget*, const QString& last) {
        offered.append(last);
        return scan::ChosenScanner { u"nosuch:0"_s, {} };
    };
    scanDialog.scanButton->click();
    // The name is stored on choosing, even though the scan with it then fails.
    QCOMPARE(readScannerName(dir.path()), u"nosuch:0"_s);
    QCOMPARE(scanDialog.reportLabel->text(),
        u"Сканер «nosuch:0» не найден: проверьте, включён и подключён ли он."_s);
    scanDialog.scanButton->click();
    // The first choice is offered nothing; the second is offered the name stored by the first.
    QCOMPARE(offered, (QStringList { QString(), u"nosuch:0"_s }));

    // A chooser giving no name and a message: the dialog shows that message and scans nothing.
    scanDialog.chooseScanner = [](QWidget*, const QString&) {
        return scan::ChosenScanner { {}, u"Сканеры не найдены."_s };
    };
    scanDialog.scanButton->click();
    QCOMPARE(scanDialog.reportLabel->text(), u"Сканеры не найдены."_s);
}

void TestScanner::scannerThatNeverAnswersTimesOut()
{
    // Opening a pipe nobody writes to blocks the backend for good, as a scanner that stopped
    // answering does.
    const QString fifo = m_dir.filePath(u"silent.pgm"_s);
    // A fifo with no writer blocks whoever opens it for reading; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    scan::ScanRequest request = pnmRequest(fifo);
    // The message gives the limit in seconds and names the SANE call that overran it.
    request.callLimit = std::chrono::milliseconds(500);
    const Scanned scanned = scanAll(request);
    QCOMPARE(scanned.result.pages, 0);
    QVERIFY2(scanned.result.error.startsWith(u"Сканер «pnm:0» не ответил за 0.5 с (sane_start)."_s),
        qPrintable(scanned.result.error));
    // The call is still in the backend: the scanner is refused, not waited for.
    const Scanned refused = scanAll(pnmRequest(m_firstPage));
    QVERIFY2(refused.result.error.startsWith(u"Сканер ещё не ответил на прошлую команду"_s),
        qPrintable(refused.result.error));
}

// Runs initTestCase first, then the slots in their declared order, which keeps the timeout test
// last.
QTEST_MAIN(TestScanner)
#include "tst_scanner.moc"

// The reading library: a section printed as several symbols put back together, the office's key
// file, the pixel limit on scanned files, and the retries on a page that zxing-cpp alone misses.

#include "HostileFiles.h"
#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/Files.h"
#include "quillet/RecordText.h"
#include "quillet/scan/Collector.h"
#include "quillet/scan/GreyImage.h"
#include "quillet/scan/ScannedFiles.h"
#include "quillet/scan/SymbolFinder.h"

#include <QColorSpace>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace quillet;
using namespace quillet::scan;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

// Section 3 with so many accounts of random numbers that its compressed layer needs far more
// than the six blocks one symbol carries.
QString longAccountsLine(const QString& surname = QString())
{
    Declaration declaration = fullDeclaration();
    if (!surname.isEmpty())
        declaration.title.surname = surname;
    std::mt19937 random(11);
    TableSection& accounts = declaration.table(TableKind::Accounts);
    accounts.rows.clear();
    for (int i = 0; i < 40; ++i) {
        QString number;
        for (int d = 0; d < 20; ++d)
            number += QChar(u'0' + char16_t(random() % 10));
        accounts.rows.append(TableRow { { u"ОАО Банк "_s + QString::number(random() % 100000), number,
            u"01.02.2003"_s, u"текущий, рубль"_s, QString::number(random() % 1000000) } });
    }
    return writeSectionLine(Section::Accounts, declaration, currentSystemInfo());
}

// A PNG file that promises a grey page of `width` × `height` points and holds one row of them.
QByteArray bigEndian(quint32 v)
{
    const char bytes[] = { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
    return QByteArray(bytes, 4);
}

QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    const auto chunk = [](const QByteArray& typed) -> QByteArray {
        quint32 crc = 0xffffffff;
        for (char c : typed) {
            crc ^= quint8(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
        }
        return bigEndian(quint32(typed.size() - 4)) + typed + bigEndian(~crc);
    };
    return QByteArray::fromHex("89504e470d0a1a0a")
        + chunk("IHDR" + bigEndian(width) + bigEndian(height) + QByteArray::fromHex("0800000000"))
        + chunk("IDAT" + qCompress(QByteArray(1, '\0') + QByteArray(qsizetype(width), '\xff')).mid(4))
        + chunk("IEND");
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sectionInSeveralSymbols_data();
    void sectionInSeveralSymbols();
    void piecesOfARefusedSectionMayBeScannedAgain();
    void scanCutAtABlockBoundaryStopsWaitingForItsRest();
    void sequencesSharingAFileIdNeverMix_data();
    void sequencesSharingAFileIdNeverMix();
    void joiningIsBoundedPerRun_data();
    void joiningIsBoundedPerRun();
    void unusableKeyFileIsNamed_data();
    void unusableKeyFileIsNamed();
    void hostileScannedFilesAreRefused_data();
    void hostileScannedFilesAreRefused();
    void hostileFilesAreReadWithinTheirBudget_data();
    void hostileFilesAreReadWithinTheirBudget();
    void pdfFilesOfEveryLayoutAreRead_data();
    void pdfFilesOfEveryLayoutAreRead();
    void pagesPastTheLimitAreSaid_data();
    void pagesPastTheLimitAreSaid();
    void readingIsFollowedAndStoppedBetweenPages();
    void largeImagesAreReadWithinThePixelLimit_data();
    void largeImagesAreReadWithinThePixelLimit();
    void retriesReadWhatZxingAloneMisses_data();
    void retriesReadWhatZxingAloneMisses();
    void retriesPlaceASymbolZxingMisplaces();
    void drawnPagesAreReadAnyWayUp_data();
    void drawnPagesAreReadAnyWayUp();
    void greyPagesAreQtsOwnConversion_data();
    void greyPagesAreQtsOwnConversion();
};

void TestScan::sectionInSeveralSymbols_data()
{
    QTest::addColumn<QList<int>>("order"); // pieces in the order they are scanned
    QTest::addColumn<bool>("macro"); // with Macro PDF417 segment numbers, as read from images
    QTest::addColumn<bool>("complete");

    QTest::newRow("in order") << QList<int> { 0, 1, 2 } << false << true;
    QTest::newRow("last piece first") << QList<int> { 2, 0, 1 } << false << true;
    QTest::newRow("reversed") << QList<int> { 2, 1, 0 } << false << true;
    QTest::newRow("segment numbers, shuffled") << QList<int> { 1, 2, 0 } << true << true;
    QTest::newRow("a piece missing") << QList<int> { 0, 2 } << false << false;
    QTest::newRow("segment numbers, a piece missing") << QList<int> { 2, 0 } << true << false;
}

void TestScan::sectionInSeveralSymbols()
{
    QFETCH(QList<int>, order);
    QFETCH(bool, macro);
    QFETCH(bool, complete);

    const QString line = longAccountsLine();
    const QList<QByteArray> pieces = sealLineInPieces(line, 3);
    QCOMPARE(pieces.size(), 3);
    for (const QByteArray& piece : pieces) {
        QVERIFY(piece.size() <= 1024); // at most six blocks
        QCOMPARE(unsealLine(piece, developmentKey()).error().fault,
            SymbolFault::NotOurs); // no piece is a line alone
    }

    StatementCollector collector(developmentKey(), StatementCollector::Declarants::One);
    for (qsizetype i = 0; i < order.size(); ++i) {
        const SequenceInfo sequence = macro ? SequenceInfo { order[i], 3, "17" } : SequenceInfo {};
        const ScanOutcome outcome = collector.add(pieces[order[i]], sequence);
        const bool last = complete && i == order.size() - 1;
        QCOMPARE(outcome.verdict, last ? ScanVerdict::Taken : ScanVerdict::Partial);
        if (last || order[i] == 0)
            QCOMPARE(outcome.section, std::optional<Section>(Section::Accounts)); // its beginning names it
    }
    if (complete) {
        QCOMPARE(collector.statements().size(), size_t(1));
        QCOMPARE(collector.statements().front().lines[size_t(Section::Accounts)], line);
        QCOMPARE(collector.waitingPieces(), 0);
        QCOMPARE(collector.add(pieces[1]).verdict, ScanVerdict::Duplicate);
        // A scanner that gathers a Macro PDF417 sequence itself types the pieces' texts joined.
        StatementCollector joined(developmentKey(), StatementCollector::Declarants::One);
        QCOMPARE(joined.add(QByteArray(pieces[0] + pieces[1] + pieces[2])).verdict, ScanVerdict::Taken);
        QCOMPARE(joined.statements().front().lines[size_t(Section::Accounts)], line);
    } else {
        QVERIFY(collector.statements().empty());
        QCOMPARE(collector.waitingPieces(), int(order.size()));
    }
}

void TestScan::piecesOfARefusedSectionMayBeScannedAgain()
{
    StatementCollector collector(developmentKey(), StatementCollector::Declarants::One);
    QCOMPARE(collector.add(sealLine(sectionLines(fullDeclaration())[0])).verdict, ScanVerdict::Taken);
    const QList<QByteArray> pieces = sealLineInPieces(longAccountsLine(u"Петров"_s), 3);
    QCOMPARE(collector.add(pieces[0]).verdict, ScanVerdict::Partial);
    QCOMPARE(collector.add(pieces[0]).verdict, ScanVerdict::Duplicate); // waiting already
    QCOMPARE(collector.add(pieces[1]).verdict, ScanVerdict::Partial);
    QCOMPARE(collector.add(pieces[2]).verdict, ScanVerdict::OtherDeclarant);
    QCOMPARE(collector.waitingPieces(), 0);
    QCOMPARE(collector.add(pieces[0]).verdict, ScanVerdict::Partial); // not taken, so not a duplicate
}

void TestScan::scanCutAtABlockBoundaryStopsWaitingForItsRest()
{
    const QString line = sectionLines(fullDeclaration())[int(Section::Accounts)];
    const QByteArray whole = sealLine(line);
    const QByteArray blocks = QByteArray::fromBase64(whole);
    QVERIFY(blocks.size() > 256);
    StatementCollector collector(developmentKey(), StatementCollector::Declarants::One);
    // Two whole blocks: a good beginning, as the first symbol of a longer section would be.
    QCOMPARE(collector.add(blocks.left(256).toBase64()).verdict, ScanVerdict::Partial);
    QCOMPARE(collector.waitingPieces(), 1);
    QCOMPARE(collector.add(whole).verdict, ScanVerdict::Taken);
    QCOMPARE(collector.waitingPieces(), 0);
}

void TestScan::sequencesSharingAFileIdNeverMix_data()
{
    // Pieces of Иванов's (a0..a2) and Петров's (b0..b2) sections, in the order they are read.
    QTest::addColumn<QString>("order");
    QTest::newRow("interleaved") << u"a0 b0 a1 b1 a2 b2"_s;
    QTest::newRow("the other's first") << u"b0 a0 b1 a1 b2 a2"_s;
    QTest::newRow("shuffled") << u"a2 b1 a0 b2 b0 a1"_s;
    QTest::newRow("one whole in between") << u"a0 b0 b1 b2 a1 a2"_s;
    QTest::newRow("of different lengths") << u"a0 b0 a1 b1 b2 b3"_s;
}

void TestScan::sequencesSharingAFileIdNeverMix()
{
    QFETCH(QString, order);
    // A file id is unique within one statement only: two declarants' sections may share it.
    const QString ivanov = longAccountsLine(u"Иванов"_s);
    const QString petrov = longAccountsLine(u"Петров"_s);
    const QList<QByteArray> a = sealLineInPieces(ivanov, order.contains(u"b3"_s) ? 2 : 3);
    const QList<QByteArray> b = sealLineInPieces(petrov, order.contains(u"b3"_s) ? 4 : 3);
    QCOMPARE(a.size() + b.size(), order.split(u' ').size());
    StatementCollector collector(developmentKey(), StatementCollector::Declarants::Many);
    for (const QString& piece : order.split(u' ')) {
        const int index = piece.mid(1).toInt();
        const QList<QByteArray>& pieces = piece[0] == u'a' ? a : b;
        const ScanOutcome outcome
            = collector.add(pieces[index], SequenceInfo { index, int(pieces.size()), "17" });
        QVERIFY2(outcome.accepted(), qPrintable(piece));
    }
    QCOMPARE(collector.statements().size(), size_t(2));
    QCOMPARE(collector.waitingPieces(), 0);
    QStringList lines;
    for (const CollectedStatement& statement : collector.statements())
        lines.append(statement.lines[size_t(Section::Accounts)]);
    lines.sort();
    QStringList expected { ivanov, petrov };
    expected.sort();
    QCOMPARE(lines, expected);
}

void TestScan::joiningIsBoundedPerRun_data()
{
    QTest::addColumn<int>("kind"); // what each loose piece holds: 0 nothing (an empty block), 1 one byte
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("limited"); // the run's bound is reached
    QTest::newRow("40 pieces that add nothing") << 0 << 40 << false;
    QTest::newRow("300 pieces that add nothing") << 0 << 300 << true;
    QTest::newRow("40 pieces that fit in any order") << 1 << 40 << true;
}

void TestScan::joiningIsBoundedPerRun()
{
    QFETCH(int, kind);
    QFETCH(int, pieces);
    QFETCH(bool, limited);
    // A beginning that never ends: a gzip header and a stored block of three bytes. Every loose
    // piece keeps the stream good: an empty stored block, or a stored block of one byte, which
    // follow each other in any order, so that a search over orders has no end in sight.
    const QByteArray header = QByteArray::fromHex("1f8b08000000000000ff");
    const QByteArray head = header + QByteArray::fromHex("000300fcff") + "abc";
    const QByteArray piece
        = kind == 0 ? QByteArray::fromHex("000000ffff") : QByteArray::fromHex("000100feff") + 'x';
    StatementCollector collector(developmentKey(), StatementCollector::Declarants::Many);
    QCOMPARE(collector.add(sealBytes(head)).verdict, ScanVerdict::Partial);
    for (int i = 0; i < pieces; ++i) {
        // Each sealed afresh: the same bytes give another text every time.
        QCOMPARE(collector.add(sealBytes(piece)).verdict, ScanVerdict::Partial);
        QVERIFY(collector.joinSteps() <= StatementCollector::kJoinStepLimit);
    }
    QCOMPARE(collector.joinLimitReached(), limited);
    // 40 pieces that add nothing are each tried once after the beginning, not in every order.
    if (kind == 0 && pieces == 40)
        QVERIFY2(
            collector.joinSteps() <= 2 * pieces * pieces, qPrintable(QString::number(collector.joinSteps())));
    QVERIFY(collector.statements().empty());
    QCOMPARE(collector.waitingPieces(), pieces + 1);
}

void TestScan::unusableKeyFileIsNamed_data()
{
    QTest::addColumn<QByteArray>("content"); // "-" for no file at all, "hostile:N" for a Hostile kind
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "-"_ba << u"Не найден файл закрытого ключа"_s;
    QTest::newRow("empty") << QByteArray() << u"не является закрытым ключом"_s;
    QTest::newRow("a public key") << "\x06\x02\x00\x00\x00\xa4\x00\x00RSA1"_ba
                                  << u"не является закрытым ключом"_s;
    QFile devKey(QStringLiteral(QUILLET_FIXTURES_DIR "/keys/dev-private.key"));
    QVERIFY(devKey.open(QIODevice::ReadOnly));
    QTest::newRow("a key with a byte after it") << devKey.readAll() + 'x' << u"не является закрытым ключом"_s;
    // The window reads the key from the folder it printed into; none of these may hold it up.
    for (Hostile kind : { Hostile::Endless, Hostile::Fifo, Hostile::Directory, Hostile::Oversized })
        QTest::addRow("%s", qPrintable(hostileReason(kind, kKeyFileLimit)))
            << "hostile:" + QByteArray::number(int(kind)) << hostileReason(kind, kKeyFileLimit);
}

void TestScan::unusableKeyFileIsNamed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = privateKeyPath(dir.path());
    QCOMPARE(path, dir.filePath(u"private.key"_s));
    if (content.startsWith("hostile:")) {
        QVERIFY(makeHostile(Hostile(content.mid(8).toInt()), path, kKeyFileLimit));
    } else if (content != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const Result<PrivateKey> key = readPrivateKey(path);
    QVERIFY(!key.ok());
    QVERIFY2(key.error().message.contains(reason), qPrintable(key.error().message));
    QVERIFY2(key.error().message.contains(path), qPrintable(key.error().message));
    QCOMPARE(key.error().subject, QFileInfo(path).absoluteFilePath());
}

void TestScan::hostileScannedFilesAreRefused_data()
{
    QTest::addColumn<int>("kind"); // a Hostile kind, or -1 for the content below
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    const char* names[] = { "endless", "fifo", "directory", "oversized" };
    for (Hostile kind : { Hostile::Endless, Hostile::Fifo, Hostile::Directory, Hostile::Oversized })
        QTest::newRow(names[int(kind)])
            << int(kind) << QByteArray() << hostileReason(kind, kScannedFileLimit);
    QTest::newRow("a page too large to decode")
        << -1 << pngHeaderOnly(60000, 60000) << u"слишком велико: 60000×60000"_s;
    QTest::newRow("random bytes") << -1 << QByteArray(4096, '\x9c')
                                  << u"не является изображением или файлом PDF"_s;
    QTest::newRow("a PDF cut short")
        << -1 << "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Ty"_ba
        << u"Не удалось открыть файл PDF"_s;
    // The PDF library would loop on it until the budget ends the reader, a minute a file.
    const Result<QByteArray> looping = readBoundedFile(
        QStringLiteral(QUILLET_FIXTURES_DIR "/scans/self-referencing-pages.pdf"), kMegabyte);
    QVERIFY(looping.ok());
    QTest::newRow("a PDF whose page tree holds itself")
        << -1 << looping.value() << u"»: дерево страниц PDF ссылается само на себя."_s;
}

void TestScan::hostileScannedFilesAreRefused()
{
    // Whatever the file given as a scan, it is refused at once with the reason, nothing waited on
    // and no page decoded.
    QFETCH(int, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"scan.pdf"_s);
    if (kind >= 0) {
        QVERIFY(makeHostile(Hostile(kind), path, kScannedFileLimit));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Through the page reader, as the program reads: what the PDF library leaks on a damaged
    // file stays in the child process.
    const FileSymbols read = readFileSymbols(path);
    QVERIFY2(read.error.contains(reason) && read.error.contains(path), qPrintable(read.error));
    QVERIFY(read.symbols.empty());
    QCOMPARE(read.pages, 0);
}

void TestScan::hostileFilesAreReadWithinTheirBudget_data()
{
    QTest::addColumn<QString>("file"); // a fixture, or "slow.pdf" / "slow.tif" made here
    QTest::addColumn<QString>("error"); // what the whole file gives, when it is not read at all
    QTest::addColumn<QStringList>("notes"); // what is said about pages not read
    QTest::addColumn<int>("pages"); // pages read all the same

    QTest::newRow("a looping page tree that the walk cannot follow")
        << u"hidden-loop.pdf"_s << u"Не удалось прочитать файл «%1»: превышено время на открытие файла."_s
        << QStringList() << 0;
    QTest::newRow("a slow page among quick ones")
        << u"slow.pdf"_s << QString()
        << QStringList { u"slow.pdf, страница 2 не прочитана: превышено время."_s } << 2;
    QTest::newRow("a slow TIFF, each page over its budget")
        << u"slow.tif"_s << QString()
        << QStringList { u"slow.tif, страница 1 не прочитана: превышено время."_s,
               u"slow.tif, страница 2 не прочитана: превышено время."_s }
        << 0;
    QTest::newRow("a slow page over the file's budget")
        << u"slow-file.pdf"_s << QString()
        << QStringList { u"slow-file.pdf: страницы 2–3 не прочитаны: превышено время на файл."_s } << 1;
}

void TestScan::hostileFilesAreReadWithinTheirBudget()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(QStringList, notes);
    QFETCH(int, pages);
    QTemporaryDir dir;
    PageLimits limits;
    // Budgets small enough for a test, large enough for a quick page on a busy machine.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kSlower = 4;
#else
    constexpr int kSlower = 1;
#endif
    limits.openMilliseconds = 3000 * kSlower;
    limits.pageMilliseconds = 3000 * kSlower;
    limits.fileMilliseconds = 60'000 * kSlower;
    if (file == u"slow-file.pdf"_s) {
        limits.pageMilliseconds = 60'000 * kSlower;
        limits.fileMilliseconds = 3000 * kSlower;
    }
    if (file == u"hidden-loop.pdf"_s) {
        // The nodes of a loop packed in an object stream with a filter the walk does not decode:
        // the PDF library loops on it, and only the budget for opening the file ends it, well
        // before the budget for starting the reader.
        file = dir.filePath(file);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(handmadePdf({ { 1, "<< /Type /Catalog /Pages 2 0 R >>" },
                                          { 2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", true },
                                          { 3, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>", true },
                                          { 4, "<< /Type /Page /MediaBox [0 0 200 200] >>" } },
                    { .packedFilter = "ASCIIHexDecode" }))
            > 0);
        limits.openMilliseconds = 60'000 * kSlower;
        limits.countMilliseconds = 1000 * kSlower;
    } else if (file.startsWith(u"slow"_s) && file.endsWith(u".pdf"_s)) {
        // A huge page crossed by 80 000 lines takes minutes to rasterise, however fast the machine.
        file = dir.filePath(file);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(linesPdf({ {}, { 14400, 14400, 80'000 }, {} })) > 0);
    } else if (file == u"slow.tif"_s) {
        // Two white pages at the pixel limit (1.2 MB): decoding 40 million points takes more
        // than a tenth of a second.
        file = dir.filePath(file);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(whiteTiff(2, 6000, 6600)) > 0);
        limits.pageMilliseconds = 100;
    }
    int announced = 0;
    ReadProgress progress;
    progress.onPage = [&](int, int) { ++announced; };
    const FileSymbols read = readFileSymbols(file, limits, {}, progress);
    QCOMPARE(read.error, error.isEmpty() ? QString() : error.arg(file));
    QVERIFY(announced >= read.pages);
    QCOMPARE(read.notes, notes);
    QCOMPARE(read.pages, pages);
}

void TestScan::pdfFilesOfEveryLayoutAreRead_data()
{
    // The page tree is walked before a PDF file is opened; the files writers make, however they
    // lay out their objects, are read page by page as before.
    QTest::addColumn<QByteArray>("pdf");
    const QList<PdfObject> twoPages { { 1, "<< /Type /Catalog /Pages 2 0 R >>" },
        { 2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", true },
        { 3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>", true },
        { 4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>" } };
    QList<PdfObject> inFile = twoPages;
    for (PdfObject& object : inFile)
        object.packed = false;
    QTest::newRow("a cross-reference table") << handmadePdf(inFile);
    QTest::newRow("object streams and a cross-reference stream") << handmadePdf(twoPages);
    QTest::newRow("a lost cross-reference") << handmadePdf(twoPages, { .lost = true });
    QTest::newRow("an update") << updatedPdf(handmadePdf(twoPages), { { 4, inFile[3].body } });
}

void TestScan::pdfFilesOfEveryLayoutAreRead()
{
    QFETCH(QByteArray, pdf);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"two.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    QList<QSize> pages;
    const PagesResult read = readPages(path, [&](int, const QImage& page) { pages.append(page.size()); });
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(pages, (QList<QSize> { { 1367, 1822 }, { 1367, 1822 } }));
}

void TestScan::pagesPastTheLimitAreSaid_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("TIFF") << u"tif"_s;
    QTest::newRow("PDF") << u"pdf"_s;
}

void TestScan::pagesPastTheLimitAreSaid()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"stack."_s + format);
    if (format == u"tif"_s) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(whiteTiff(5)) > 0);
    } else {
        QImage white(80, 80, QImage::Format_Grayscale8);
        white.fill(255);
        QVERIFY(writeImagePdf({ white, white, white, white, white }, 72, path));
    }
    PageLimits limits;
    limits.maxPages = 3;
    QList<int> visited;
    const PagesResult read = readPages(
        path, [&](int page, const QImage&) { visited.append(page); }, limits);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(visited, (QList<int> { 1, 2, 3 }));
    QCOMPARE(read.notes, QStringList { u"stack.%1: прочитаны первые 3 страниц из 5."_s.arg(format) });
}

void TestScan::readingIsFollowedAndStoppedBetweenPages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"four.pdf"_s);
    QImage blank(200, 280, QImage::Format_Grayscale8);
    blank.fill(255);
    QVERIFY(writeImagePdf({ blank, blank, blank, blank }, 50, path));

    std::atomic<bool> stop = false;
    QList<QPair<int, int>> announced;
    QList<int> visited;
    ReadProgress progress;
    progress.onPage = [&](int page, int pageCount) { announced.append({ page, pageCount }); };
    progress.stop = &stop;
    const PagesResult read = readPages(
        path,
        [&](int page, const QImage&) {
            visited.append(page);
            if (page == 2)
                stop = true;
        },
        {}, progress);
    // The page being read is announced before it is read; the stop is seen before page 3, and
    // the two pages read are kept.
    QCOMPARE(announced, (QList<QPair<int, int>> { { 1, 4 }, { 2, 4 } }));
    QCOMPARE(visited, (QList<int> { 1, 2 }));
    QCOMPARE(read.pages, 2);
    QVERIFY(read.stopped);
    QVERIFY(read.error.isEmpty());

    stop = false;
    const FileSymbols whole = readFileSymbols(path, {}, {}, progress);
    QCOMPARE(whole.pages, 4);
    QVERIFY(!whole.stopped);
}

void TestScan::largeImagesAreReadWithinThePixelLimit_data()
{
    QTest::addColumn<qint64>("maxPixels");
    QTest::addColumn<QString>("told"); // in the note when reduced, in the error when refused
    QTest::newRow("reduced to the limit") << qint64(4'000'000) << u"уменьшено до"_s;
    QTest::newRow("refused beyond four times the limit") << qint64(1'000'000) << u"слишком велико"_s;
}

void TestScan::largeImagesAreReadWithinThePixelLimit()
{
    QFETCH(qint64, maxPixels);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"poster.png"_s);
    QImage poster(4000, 3000, QImage::Format_Grayscale8);
    poster.fill(255);
    QVERIFY(poster.save(path));

    PageLimits limits;
    limits.maxPixels = maxPixels;
    QList<QSize> visited;
    const PagesResult read = readPages(
        path, [&](int, const QImage& page) { visited.append(page.size()); }, limits);
    for (const QSize& size : visited)
        QVERIFY(qint64(size.width()) * size.height() <= limits.maxPixels);
    const QString said = (read.notes + QStringList { read.error }).join(u' ');
    QVERIFY2(said.contains(told) && said.contains(u"4000×3000"_s), qPrintable(said));
    QCOMPARE(visited.size(), read.error.isEmpty() ? 1 : 0);
}

void TestScan::retriesReadWhatZxingAloneMisses_data()
{
    QTest::addColumn<double>("degrees");
    QTest::newRow("turned 2.5°") << 2.5;
    QTest::newRow("upside down, turned 2.5°") << 182.5;
}

void TestScan::retriesReadWhatZxingAloneMisses()
{
    QFETCH(double, degrees);
    if (!printsWithDevelopmentKey())
        QSKIP("built with an office's own public key");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"statement.pdf"_s);
    QVERIFY(printToPdf(fullDeclaration(), pdf));
    // Turned 2.5° at 200 dpi, zxing-cpp alone misses symbols of this statement.
    const QList<QImage> pages = scanPdf(pdf, { 200, degrees, 20, 5 });
    int alone = 0;
    int read = 0;
    int unreadWithoutRetries = 0;
    for (const QImage& page : pages) {
        alone += int(decodeWholePage(page).size());
        const PageSymbols withRetries = findSymbols(page);
        QCOMPARE(withRetries.unread, 0);
        read += int(withRetries.symbols.size());
        unreadWithoutRetries += findSymbols(page, { .retry = false }).unread;
    }
    QVERIFY2(alone < read, qPrintable(u"zxing alone %1, with retries %2"_s.arg(alone).arg(read)));
    QCOMPARE(read, int(pages.size())); // this statement has one symbol on every page
    // Every symbol zxing-cpp alone misses leaves its place unread. Now and then it also reads a
    // symbol yet reports its corners far off it, so that place too looks unread until a retry
    // reads it there.
    QVERIFY2(unreadWithoutRetries >= read - alone,
        qPrintable(u"unread without retries %1, missed %2"_s.arg(unreadWithoutRetries).arg(read - alone)));
}

void TestScan::drawnPagesAreReadAnyWayUp_data()
{
    QTest::addColumn<int>("quarterTurns");
    QTest::newRow("upright") << 0;
    QTest::newRow("on its side") << 1;
    QTest::newRow("upside down") << 2;
    QTest::newRow("on its other side") << 3;
}

// The pages of a PDF file are rendered unsmoothed, ink and paper only, and such a page is read
// first only where symbols start: every symbol that zxing-cpp reads on the whole upright page is
// read there all the same, however the page lies.
void TestScan::drawnPagesAreReadAnyWayUp()
{
    QFETCH(int, quarterTurns);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"statement.pdf"_s);
    QVERIFY(printToPdf(fullDeclaration(), pdf));
    int expected = 0;
    int read = 0;
    const PagesResult pages = readPages(pdf, [&](int page, const QImage& grey) {
        const std::vector<FoundSymbol> whole = decodeWholePage(grey);
        const PageSymbols found = findSymbols(grey.transformed(QTransform().rotate(90 * quarterTurns)));
        expected += int(whole.size());
        read += int(found.symbols.size());
        QCOMPARE(found.unread, 0);
        for (const FoundSymbol& symbol : whole)
            QVERIFY2(std::any_of(found.symbols.begin(), found.symbols.end(),
                         [&](const FoundSymbol& s) { return s.bytes == symbol.bytes; }),
                qPrintable(u"page %1"_s.arg(page)));
    });
    QVERIFY(pages.error.isEmpty());
    QVERIFY(pages.pages > 1);
    QVERIFY(expected >= pages.pages); // a symbol on every page at least
    QCOMPARE(read, expected);
}

// A piece of a page scanned upside down, turned 2.5°, at 200 dpi: zxing-cpp reads its symbol on
// the whole image but reports two of its corners on the image's corner, so the symbol's place
// looks unread. A retry there reads the same symbol again and must give it its true place.
void TestScan::retriesPlaceASymbolZxingMisplaces()
{
    QImage page;
    QVERIFY(page.load(QStringLiteral(QUILLET_FIXTURES_DIR "/scans/misplaced-symbol.png")));
    const PageSymbols found = findSymbols(page);
    QCOMPARE(found.unread, 0);
    QCOMPARE(found.symbols.size(), size_t(1));
    QCOMPARE(found.recovered, 0); // the same symbol, not a second one
    // The symbol stands in the middle of the image, about 510 × 340 pixels.
    const QRect bounds = found.symbols.front().bounds;
    QVERIFY2(QRect(60, 90, 580, 400).contains(bounds) && bounds.width() > 450 && bounds.height() > 280,
        qPrintable(u"bounds %1,%2 %3×%4"_s.arg(bounds.x())
                       .arg(bounds.y())
                       .arg(bounds.width())
                       .arg(bounds.height())));
    if (printsWithDevelopmentKey())
        QVERIFY(unsealLine(found.symbols.front().bytes, developmentKey()).ok());
}

// An image of every grey level at every alpha, in random order over an odd width (so that no
// row is a whole number of SIMD blocks), and optionally one coloured pixel.
QImage greyLevels(QImage::Format format, bool coloured)
{
    QImage image(1237, 61, format);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int level = int(random() % 256);
            row[x] = qRgba(level, level, level, format == QImage::Format_RGB32 ? 255 : int(random() % 256));
        }
    }
    if (coloured)
        image.setPixel(1236, 60, qRgba(10, 200, 30, 255));
    return image;
}

void TestScan::greyPagesAreQtsOwnConversion_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("grey RGB32") << greyLevels(QImage::Format_RGB32, false);
    QTest::newRow("grey ARGB32") << greyLevels(QImage::Format_ARGB32, false);
    QTest::newRow("coloured ARGB32") << greyLevels(QImage::Format_ARGB32, true);
    QImage inAdobeRgb = greyLevels(QImage::Format_RGB32, false);
    inAdobeRgb.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QTest::newRow("grey RGB32 in Adobe RGB") << inAdobeRgb;
    QTest::newRow("premultiplied")
        << greyLevels(QImage::Format_ARGB32, false).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("indexed")
        << greyLevels(QImage::Format_RGB32, false).convertToFormat(QImage::Format_Indexed8);
}

// The reader's pages must be exactly what Qt's conversion makes of them, drawn on white or not:
// a grey level off by one can move a binariser's threshold and change what a hard page reads.
void TestScan::greyPagesAreQtsOwnConversion()
{
    QFETCH(QImage, image);
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, image);
    const QImage expectedOnWhite
        = (image.hasAlphaChannel() ? onWhite : image).convertToFormat(QImage::Format_Grayscale8);
    const QImage expected = image.convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(toGrey(image), expected);
    // A page buffer reused: the page kept from before keeps its pixels.
    QImage reused = toGrey(image);
    const QImage kept = reused;
    QImage other = image.copy();
    other.invertPixels();
    convertToGrey(other, reused, Transparency::Paper);
    QCOMPARE(kept, expected);
    convertToGrey(image, reused, Transparency::Paper);
    QCOMPARE(reused, expectedOnWhite);
}

QTEST_MAIN(TestScan)
#include "tst_scan.moc"

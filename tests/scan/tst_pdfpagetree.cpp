// The walk of a PDF file's page tree before the PDF library opens it: trees that loop, list a
// node twice or nest without end are refused however the file keeps its objects (tables,
// streams, object streams, updates, a lost cross-reference); the trees writers make are walked
// and counted; what the walk cannot follow is left to the library.

#include "ScanFixtures.h"

#include "quillet/Files.h"
#include "quillet/scan/PdfPageTree.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace quillet::scan;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kCatalogue = "<< /Type /Catalog /Pages 2 0 R >>";
const QByteArray kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";

QByteArray node(const QByteArray& kids)
{
    return "<< /Type /Pages /Kids [" + kids + "] /Count 1 >>";
}

// Object 2 lists object 3 and a page; object 3 lists object 2 again: a loop through a child.
QList<PdfObject> loopThroughAChild(bool packed = false)
{
    return { { 1, kCatalogue }, { 2, node("3 0 R 4 0 R"), packed }, { 3, node("2 0 R"), packed },
        { 4, kPage } };
}

// Two pages under the root.
QList<PdfObject> twoPages(bool packed = false)
{
    return { { 1, kCatalogue }, { 2, node("3 0 R 4 0 R"), packed }, { 3, kPage, packed }, { 4, kPage } };
}

// A chain of `levels` nodes, one below the other, the last holding a page.
QList<PdfObject> chain(int levels)
{
    QList<PdfObject> objects { { 1, kCatalogue } };
    for (int level = 0; level < levels; ++level)
        objects.append({ 2 + level, node(QByteArray::number(3 + level) + " 0 R") });
    objects.append({ 2 + levels, kPage });
    return objects;
}

} // namespace

class TestPdfPageTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageTreeIsWalkedBeforeTheLibrary_data();
    void pageTreeIsWalkedBeforeTheLibrary();
};

void TestPdfPageTree::pageTreeIsWalkedBeforeTheLibrary_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("refused"); // the reason, or empty when the file goes on
    QTest::addColumn<bool>("walked");
    QTest::addColumn<int>("pages");

    const QString loop = u"дерево страниц PDF ссылается само на себя"_s;
    const Result<QByteArray> fixture = readBoundedFile(
        QStringLiteral(QUILLET_FIXTURES_DIR "/scans/self-referencing-pages.pdf"), kMegabyte);
    QVERIFY(fixture.ok());

    // Refused, however the file keeps its objects.
    QTest::newRow("a node that lists itself") << fixture.value() << loop << false << 0;
    QTest::newRow("a loop through a child") << handmadePdf(loopThroughAChild()) << loop << false << 0;
    QList<PdfObject> shared { { 1, kCatalogue } };
    for (int level = 0; level < 40; ++level) {
        const QByteArray next = QByteArray::number(3 + level) + " 0 R ";
        shared.append({ 2 + level, node(next + next) });
    }
    shared.append({ 42, kPage });
    QTest::newRow("a node listed twice at each of 40 levels: 2^40 pages")
        << handmadePdf(shared) << loop << false << 0;
    QTest::newRow("50 000 nodes nested")
        << handmadePdf(chain(50'000)) << u"дерево страниц PDF вложено глубже 256 уровней"_s << false << 0;
    QTest::newRow("a loop packed in an object stream")
        << handmadePdf(loopThroughAChild(true)) << loop << false << 0;
    QTest::newRow("a loop in a cross-reference stream")
        << handmadePdf(loopThroughAChild(), { .stream = true }) << loop << false << 0;
    QTest::newRow("a loop made by an update")
        << updatedPdf(handmadePdf(twoPages()), { { 3, node("2 0 R") } }) << loop << false << 0;
    QTest::newRow("a loop behind a lost cross-reference table")
        << handmadePdf(loopThroughAChild(), { .lost = true }) << loop << false << 0;
    QTest::newRow("a loop packed behind a lost cross-reference stream")
        << handmadePdf(loopThroughAChild(true), { .lost = true }) << loop << false << 0;
    QTest::newRow("a loop in names written with escapes")
        << handmadePdf({ { 1, kCatalogue }, { 2, "<< /Type /Pages /K#69ds [2 0 R 3 0 R] >>" }, { 3, kPage } })
        << loop << false << 0;
    QTest::newRow("a loop through kids in an object of their own") << handmadePdf(
        { { 1, kCatalogue }, { 2, "<< /Type /Pages /Kids 3 0 R >>" }, { 3, "[2 0 R 4 0 R]" }, { 4, kPage } })
                                                                   << loop << false << 0;
    QTest::newRow("a loop in a key given twice, the last counting") << handmadePdf(
        { { 1, kCatalogue }, { 2, "<< /Type /Pages /Kids [3 0 R] /Kids [2 0 R 3 0 R] >>" }, { 3, kPage } })
                                                                    << loop << false << 0;
    // The library reads a broken dictionary as far as it can; so must the walk.
    QTest::newRow("a loop behind a value the library passes over") << handmadePdf(
        { { 1, kCatalogue }, { 2, "<< /Type /Pages /Count 2es ] /Kids [2 0 R 3 0 R] >>" }, { 3, kPage } })
                                                                   << loop << false << 0;
    QTest::newRow("a loop in a dictionary that endobj cuts short")
        << handmadePdf({ { 1, kCatalogue }, { 2, "<< /Type /Pages /Kids [3 0 R 2 0 R]" }, { 3, kPage } })
        << loop << false << 0;
    QTest::newRow("a loop through a node without /Type")
        << handmadePdf({ { 1, kCatalogue }, { 2, node("3 0 R") }, { 3, "<< /Kids [2 0 R] >>" } }) << loop
        << false << 0;

    // Walked, as writers write.
    QTest::newRow("two pages in a table") << handmadePdf(twoPages()) << QString() << true << 2;
    QTest::newRow("two pages, packed, in a cross-reference stream")
        << handmadePdf(twoPages(true)) << QString() << true << 2;
    QTest::newRow("a loop mended by an update")
        << updatedPdf(handmadePdf(loopThroughAChild()), { { 3, kPage } }) << QString() << true << 2;
    QTest::newRow("a lost cross-reference, rebuilt")
        << handmadePdf(twoPages(true), { .lost = true }) << QString() << true << 2;
    QTest::newRow("a page listed twice")
        << handmadePdf({ { 1, kCatalogue }, { 2, node("3 0 R 3 0 R") }, { 3, kPage } }) << QString() << true
        << 2;
    QTest::newRow("a kid that is no object")
        << handmadePdf({ { 1, kCatalogue }, { 2, node("3 0 R 9 0 R (text)") }, { 3, kPage } }) << QString()
        << true << 1;
    QTest::newRow("200 nodes nested") << handmadePdf(chain(200)) << QString() << true << 1;
    QTemporaryDir dir;
    QImage blank(20, 20, QImage::Format_Grayscale8);
    blank.fill(255);
    QVERIFY(writeImagePdf({ blank, blank, blank }, 72, dir.filePath(u"qt.pdf"_s)));
    const Result<QByteArray> written = readBoundedFile(dir.filePath(u"qt.pdf"_s), kMegabyte);
    QVERIFY(written.ok());
    QTest::newRow("three pages from Qt's writer, as the program prints")
        << written.value() << QString() << true << 3;

    // Left to the library (and its budget).
    QTest::newRow("objects packed with a filter not decoded here") << handmadePdf(loopThroughAChild(true),
        { .packedFilter = "ASCIIHexDecode" }) << QString() << false << 0;
    // Two thousand kids, each an object whose text runs on over all those after it: parsing
    // them one by one reads the file two thousand times over.
    QList<PdfObject> overlapping { { 1, kCatalogue } };
    QByteArray kids;
    for (int number = 3; number < 2003; ++number) {
        kids += QByteArray::number(number) + " 0 R ";
        overlapping.append({ number, "(" });
    }
    overlapping.append({ 2, node(kids) });
    overlapping.append({ 2003, QByteArray(800'000, 'x') + QByteArray(2000, ')') });
    QTest::newRow("kids whose parsing never ends") << handmadePdf(overlapping) << QString() << false << 0;
    QTest::newRow("no catalogue") << "%PDF-1.4\n1 0 obj\n<< /Type /Pages >>\nendobj\n"_ba << QString()
                                  << false << 0;
    QTest::newRow("a header alone, shorter than the words looked for")
        << "%PDF-1"_ba << QString() << false << 0;
    QTest::newRow("cut short") << handmadePdf(twoPages()).first(60) << QString() << false << 0;
}

void TestPdfPageTree::pageTreeIsWalkedBeforeTheLibrary()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, refused);
    QFETCH(bool, walked);
    QFETCH(int, pages);
    const Result<PdfPageTree> tree = walkPdfPageTree(pdf);
    QCOMPARE(tree.error().message, refused);
    if (!tree.ok())
        return;
    QCOMPARE(tree.value().walked, walked);
    QCOMPARE(tree.value().pages, qint64(pages));
}

QTEST_GUILESS_MAIN(TestPdfPageTree)
#include "tst_pdfpagetree.moc"

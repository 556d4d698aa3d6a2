// Pages of a printed statement as offices' scanners and phones degrade them, each at the edge
// where the reader must still read every symbol byte for byte; and what the reader says about a
// symbol it sees and cannot read.

#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/Cp1251.h"
#include "quillet/scan/ScanMessages.h"
#include "quillet/scan/SymbolFinder.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace quillet::scan;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(quillet::testing::Degradation)

class TestScanDegraded : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void degradedPageReadsExactly_data();
    void degradedPageReadsExactly();
    void symbolSeenAndNotReadIsReportedWithItsPlace();
    void unreadCountsAreWordedForTheNumber_data();
    void unreadCountsAreWordedForTheNumber();

private:
    // The first page of the printed statement, rendered finely at 300 and 200 dpi, and where its
    // symbol stands on each.
    struct Fine {
        QImage image;
        QRect symbol;
    };
    Fine m_fine300, m_fine200;
    QList<QByteArray> m_lines; // the statement's section lines as printed
};

void TestScanDegraded::initTestCase()
{
    if (!printsWithDevelopmentKey())
        QSKIP("built with an office's own public key");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"statement.pdf"_s);
    QVERIFY(printToPdf(fullDeclaration(), pdf));
    for (const QString& line : sectionLines(fullDeclaration()))
        m_lines.append(toCp1251(line));
    // The symbol is found once on a plain 300 dpi rendering; the fine renderings only scale it.
    const QImage plain = renderPdfPage(pdf, 0, 300, 1);
    const QRect symbol = symbolsArea(plain);
    QVERIFY(!symbol.isEmpty());
    const auto scaled = [&](double factor) {
        return QRect(QPoint(int(symbol.left() * factor), int(symbol.top() * factor)),
            QSize(int(symbol.width() * factor), int(symbol.height() * factor)));
    };
    m_fine300 = { renderPdfPage(pdf, 0, 300, 2), scaled(2) };
    m_fine200 = { renderPdfPage(pdf, 0, 200, 2), scaled(400.0 / 300) };
}

void TestScanDegraded::degradedPageReadsExactly_data()
{
    QTest::addColumn<Degradation>("degradation");
    QTest::newRow("turned 90°") << Degradation { .degrees = 90 };
    QTest::newRow("turned 270°, a little noise") << Degradation { .degrees = 270, .noiseSigma = 8 };
    QTest::newRow("blur sigma 1.0 at 300 dpi") << Degradation { .blurSigma = 1.0 };
    QTest::newRow("salt and pepper 3 %, seed 1") << Degradation { .saltPepper = 0.03, .seed = 1 };
    QTest::newRow("salt and pepper 3 %, seed 2") << Degradation { .saltPepper = 0.03, .seed = 2 };
    QTest::newRow("faint ink 180 on paper 200") << Degradation { .ink = 180, .paper = 200 };
    QTest::newRow("office scan: 200 dpi, turned 0.7°, blur 0.7, noise, JPEG 75") << Degradation {
        .dotsPerInch = 200, .degrees = 0.7, .blurSigma = 0.7, .noiseSigma = 8, .jpegQuality = 75
    };
    QTest::newRow("faint ink 180 on 200, turned 1°")
        << Degradation { .degrees = 1, .ink = 180, .paper = 200 };
}

void TestScanDegraded::degradedPageReadsExactly()
{
    QFETCH(Degradation, degradation);
    const Fine& fine = degradation.dotsPerInch == 200 ? m_fine200 : m_fine300;
    const QImage page = degradedScan(fine.image, 2, degradation, fine.symbol);
    const PageSymbols found = findSymbols(page);
    QCOMPARE(found.symbols.size(), size_t(1));
    QCOMPARE(found.unread, 0);
    const Result<QByteArray, SymbolFailure> line = unsealLine(found.symbols.front().bytes, developmentKey());
    QVERIFY2(line.ok(), qPrintable(line.error().message));
    QVERIFY2(m_lines.contains(line.value()), "the symbol read is not byte for byte a printed section");
    // Its place is on the page, about where the symbol stands.
    QVERIFY(page.rect().contains(found.symbols.front().bounds.center()));
}

// The right part of the symbol wiped off: its start pattern shows on every row, nothing decodes.
void TestScanDegraded::symbolSeenAndNotReadIsReportedWithItsPlace()
{
    QImage page = degradedScan(m_fine300.image, 2, {}, m_fine300.symbol);
    const QRect symbol(page.width() / 2 - m_fine300.symbol.width() / 4,
        page.height() / 2 - m_fine300.symbol.height() / 4, m_fine300.symbol.width() / 2,
        m_fine300.symbol.height() / 2);
    {
        QPainter painter(&page);
        painter.fillRect(
            QRect(symbol.left() + symbol.width() / 4, 0, page.width(), page.height()), Qt::white);
    }
    const PageSymbols found = findSymbols(page);
    QVERIFY(found.symbols.empty());
    QCOMPARE(found.unread, 1);
    QCOMPARE(found.unreadPlaces.size(), size_t(1));
    QVERIFY(found.unreadPlaces.front().contains(symbol.left() + 4, page.height() / 2));

    // The same page read as a file, through the page reader, keeps the place for the message.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"wiped.png"_s);
    QVERIFY(page.save(file));
    const FileSymbols read = readFileSymbols(file);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.unread, 1);
    QCOMPARE(read.unreadPlaces.size(), size_t(1));
    QCOMPARE(read.unreadPlaces.front().place, found.unreadPlaces.front());
    QCOMPARE(read.unreadPlaces.front().pageSize, page.size());
    FileSymbols third = read;
    third.unreadPlaces.front().page = 3;
    QCOMPARE(unreadPlacesText(third),
        QStringList {
            u"страница 3: 1 штрих-код не прочитан (в середине страницы); отсканируйте страницу заново "
            u"с разрешением 300\u00A0точек на дюйм."_s });
}

void TestScanDegraded::unreadCountsAreWordedForTheNumber_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("said");
    QTest::newRow("1") << 1 << u"страница 2: 1 штрих-код не прочитан (вверху страницы)"_s;
    QTest::newRow("2") << 2 << u"страница 2: 2 штрих-кода не прочитаны (вверху страницы)"_s;
    QTest::newRow("5") << 5 << u"страница 2: 5 штрих-кодов не прочитано (вверху страницы)"_s;
    QTest::newRow("11") << 11 << u"страница 2: 11 штрих-кодов не прочитано (вверху страницы)"_s;
    QTest::newRow("21") << 21 << u"страница 2: 21 штрих-код не прочитан (вверху страницы)"_s;
}

void TestScanDegraded::unreadCountsAreWordedForTheNumber()
{
    QFETCH(int, count);
    QFETCH(QString, said);
    FileSymbols read;
    for (int i = 0; i < count; ++i)
        read.unreadPlaces.push_back({ 2, QRect(0, 10 + i, 100, 50), QSize(1000, 3000) });
    // A second page with a symbol at its foot is a line of its own.
    read.unreadPlaces.push_back({ 4, QRect(0, 2800, 100, 50), QSize(1000, 3000) });
    const QStringList lines = unreadPlacesText(read);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(said), qPrintable(lines[0]));
    QVERIFY2(
        lines[1].startsWith(u"страница 4: 1 штрих-код не прочитан (внизу страницы)"_s), qPrintable(lines[1]));
}

QTEST_MAIN(TestScanDegraded)
#include "tst_scandegraded.moc"

// Every barcode on the printed pages must read back, through an independent decoder and the
// private key, to exactly the section line the record text writer makes.

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include "quillet/RecordText.h"
#include "quillet/print/Barcode.h"
#include "quillet/print/PrintRun.h"
#include "quillet/print/Statement.h"
#include "quillet/print/SymbolCheck.h"
#include "quillet/scan/SymbolCheck.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

class TestBarcodeReadBack : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySectionReadsBack_data();
    void everySectionReadsBack();
    void printRunProvesEverySymbolReadable();
    void symbolImageIsWhatAPainterDraws_data();
    void symbolImageIsWhatAPainterDraws();
    void aSymbolThatDoesNotReadBackStopsThePrint();
};

void TestBarcodeReadBack::everySectionReadsBack_data()
{
    QTest::addColumn<Declaration>("declaration");
    for (int code = 1; code <= 12; ++code) {
        Declaration d = fullDeclaration();
        setFormCode(d.title, code);
        QTest::addRow("form code %d", code) << d;
    }
    // Sections 1, 2.1 and 5.2 each take several symbols here.
    QTest::newRow("large declaration") << largeDeclaration();
}

void TestBarcodeReadBack::everySectionReadsBack()
{
    QFETCH(Declaration, declaration);

    const PrintedStatement printed = printStatement(declaration, 300);
    QVERIFY(printed.missingBarcodes.isEmpty());
    const QStringList symbols = readSections(printed.pages);

    QStringList expected;
    for (Section section : kAllSections)
        expected.append(writeSectionLine(section, declaration, testSystem()));
    QStringList read;
    for (const QString& symbol : symbols)
        read.append(unsealWithDevelopmentKey(symbol));
    // When section 1 does not fit below the title page, its barcode also closes the first page.
    if (read.size() == expected.size() + 1) {
        QCOMPARE(read.first(), expected.first());
        read.removeFirst();
    }
    QCOMPARE(read, expected);
}

void TestBarcodeReadBack::printRunProvesEverySymbolReadable()
{
    const PrintedStatement printed = printStatement(largeDeclaration());
    QVERIFY(printed.symbols.size() > 8);
    // At a printer's resolution each drawn symbol reads back to its own text and place.
    QCOMPARE(print::checkSymbolsReadBack(printed.symbols, scan::readDrawnSymbol), QString());
    const print::DrawnSymbol& last = printed.symbols.last();
    QCOMPARE(last.section, Section::Obligations);
    const ReadSymbol read = print::readBackSymbol(last, scan::readDrawnSymbol);
    QCOMPARE(read.text, last.text);
    QCOMPARE(read.segment, last.segment);
    QCOMPARE(read.segments, last.segments);
    // Too coarse to resolve a module: the check names the section and the symbol.
    const QString refused = print::checkSymbolsReadBack(printed.symbols, scan::readDrawnSymbol, 40);
    QVERIFY2(refused.startsWith(u"Штрих-код раздела 1 (штрих-код 1 из "_s), qPrintable(refused));
}

void TestBarcodeReadBack::symbolImageIsWhatAPainterDraws_data()
{
    QTest::addColumn<int>("dotsPerInch");
    // A printer's resolution, and others where module edges fall between pixels in other ways.
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("203 dpi") << 203;
    QTest::newRow("600 dpi") << 600;
}

void TestBarcodeReadBack::symbolImageIsWhatAPainterDraws()
{
    // The read-back image sets the modules itself: pixel for pixel what a painter without
    // antialiasing draws through a page surface on an image of the same size and resolution.
    QFETCH(int, dotsPerInch);
    class PainterTarget : public print::PageTarget {
    public:
        explicit PainterTarget(QImage& image)
            : m_image(image)
        { }
        QPainter* startPage(int) override
        {
            m_painter = std::make_unique<QPainter>(&m_image);
            m_painter->setRenderHint(QPainter::Antialiasing, false);
            return m_painter.get();
        }
        void finish() override { m_painter.reset(); }

    private:
        QImage& m_image;
        std::unique_ptr<QPainter> m_painter;
    };
    const PrintedStatement printed = printStatement(largeDeclaration());
    QVERIFY(printed.symbols.size() > 8);
    for (const print::DrawnSymbol& symbol : printed.symbols) {
        const QImage image = print::drawnSymbolImage(symbol, dotsPerInch);
        QImage painted(image.size(), QImage::Format_Grayscale8);
        painted.setDotsPerMeterX(image.dotsPerMeterX());
        painted.setDotsPerMeterY(image.dotsPerMeterY());
        painted.fill(Qt::white);
        PainterTarget target(painted);
        print::PageSurface surface(&target);
        print::drawSymbol(surface, { symbol.text, symbol.segment, symbol.segments, symbol.fileId },
            print::kReadBackQuietTwips, -print::kReadBackQuietTwips);
        surface.finish();
        QVERIFY(image == painted);
    }
}

void TestBarcodeReadBack::aSymbolThatDoesNotReadBackStopsThePrint()
{
    // The reader the caller passes is the only one: one that misreads a single symbol, or none at
    // all, and nothing is written.
    const Declaration declaration = fullDeclaration();
    RecordingMessages drawingMessages;
    const print::StatementDrawing drawing
        = print::drawStatement(declaration, testEnvironment(), drawingMessages, nullptr);
    QVERIFY(drawing.symbols.size() >= 8);
    // Drawn again, a statement's symbols carry other texts (the sealing is random), in the same
    // sections: the reader misreads the fourth it is given and every one after it, and the print
    // is refused naming the fourth.
    auto calls = std::make_shared<std::atomic<int>>(0);
    const std::vector<std::pair<const char*, SymbolReader>> readers {
        { "misreads one symbol",
            [calls](const QImage& image) {
                ReadSymbol read = scan::readDrawnSymbol(image);
                if (calls->fetch_add(1) >= 3)
                    read.text.chop(1);
                return read;
            } },
        { "no reader", SymbolReader() },
    };
    for (const auto& [name, reader] : readers) {
        QTemporaryDir dir;
        RecordingMessages messages;
        messages.answers = { MessageAnswer::Yes, MessageAnswer::Yes }; // print with partly filled tables
        print::PrintRequest request;
        request.pdfPath = dir.filePath(u"out.pdf"_s);
        request.environment = testEnvironment();
        request.readSymbol = reader;
        const print::PrintResult result = print::runPrint(declaration, request, messages);
        QVERIFY2(
            result.status == print::PrintResult::Status::Failed, qPrintable(messages.texts().join(u'\n')));
        QVERIFY2(!QFile::exists(request.pdfPath), name);
        QVERIFY2(result.error.contains(u"Справка не напечатана"_s), qPrintable(result.error));
        if (reader) {
            const QString section = sectionFacts(drawing.symbols.at(3).section).number;
            QVERIFY2(
                result.error.startsWith(u"Штрих-код раздела "_s + section + u' '), qPrintable(result.error));
        }
    }
}

QTEST_MAIN(TestBarcodeReadBack)
#include "tst_barcodereadback.moc"

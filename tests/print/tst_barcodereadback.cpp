// Every barcode on the printed pages must read back, through an independent decoder and the
// private key, to exactly the section line the record text writer makes.

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include "quillet/RecordText.h"
#include "quillet/print/SymbolCheck.h"

#include <QTest>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

class TestBarcodeReadBack : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySectionReadsBack_data();
    void everySectionReadsBack();
    void printRunProvesEverySymbolReadable();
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
    QCOMPARE(print::checkSymbolsReadBack(printed.symbols), QString());
    const print::DrawnSymbol& last = printed.symbols.last();
    QCOMPARE(last.section, Section::Obligations);
    const print::ReadSymbol read = print::readBackSymbol(last);
    QCOMPARE(read.text, last.text);
    QCOMPARE(read.segment, last.segment);
    QCOMPARE(read.segments, last.segments);
    // Too coarse to resolve a module: the check names the section and the symbol.
    const QString refused = print::checkSymbolsReadBack(printed.symbols, 40);
    QVERIFY2(refused.startsWith(u"Штрих-код раздела 1 (штрих-код 1 из "_s), qPrintable(refused));
}

QTEST_MAIN(TestBarcodeReadBack)
#include "tst_barcodereadback.moc"

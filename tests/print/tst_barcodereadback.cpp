// Every barcode on the printed pages must read back, through an independent decoder and the
// private key, to exactly the section line the record text writer makes.

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include "quillet/RecordText.h"

#include <QTest>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

class TestBarcodeReadBack : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySectionReadsBack_data();
    void everySectionReadsBack();
};

void TestBarcodeReadBack::everySectionReadsBack_data()
{
    QTest::addColumn<int>("code");
    for (int code = 1; code <= 12; ++code)
        QTest::addRow("form code %d", code) << code;
}

void TestBarcodeReadBack::everySectionReadsBack()
{
    QFETCH(int, code);
    Declaration declaration = fullDeclaration();
    setFormCode(declaration.title, code);

    const PrintedStatement printed = printStatement(declaration, 300);
    QVERIFY(printed.missingBarcodes.isEmpty());
    const QStringList symbols = readSymbols(printed.pages);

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

QTEST_MAIN(TestBarcodeReadBack)
#include "tst_barcodereadback.moc"

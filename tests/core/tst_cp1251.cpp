#include "quillet/Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace quillet;

// The program's own code page table against the system's converter: every byte and every
// character converts the same way, so that files and barcodes written before read the same.
class TestCp1251 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyByteAndCharacterAsTheSystemConverts()
    {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            QSKIP("the system has no converter for code page 1251 to compare with");
        QByteArray allBytes;
        for (int b = 0; b < 256; ++b)
            allBytes.append(char(b));
        const QString decoded = fromCp1251(allBytes);
        QCOMPARE(decoded, decoder.decode(allBytes));
        QCOMPARE(toCp1251(decoded), allBytes);

        int fitting = 0;
        for (char32_t u = 0; u < 0x10000; ++u) {
            const QString c { QChar(char16_t(u)) };
            // A converter of its own for each: the error it reports is not reset with its state.
            QStringEncoder encoder("windows-1251");
            const QByteArray expected = encoder.encode(c);
            const bool fits = !encoder.hasError() && decoder.decode(expected) == c;
            if (toCp1251(c) != expected || fitsCp1251(c) != fits)
                QFAIL(qPrintable(u"U+%1"_s.arg(uint(u), 4, 16, QChar(u'0'))));
            fitting += fitsCp1251(c);
        }
        QCOMPARE(fitting, 256);
    }

    void charactersWithoutAPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("beyond the first plane") << u"a\U0001F600b"_s;
        QTest::newRow("lone high surrogate") << (u"a"_s + QChar(0xD800) + u"b"_s);
        QTest::newRow("lone low surrogate") << (u"a"_s + QChar(0xDC00) + u"b"_s);
        QTest::newRow("high surrogate at the end") << (u"ab"_s + QChar(0xD83D));
        QTest::newRow("Chinese and the tenge") << u"Ж一₸я"_s;
        QTest::newRow("invisible: zero-width space, byte order mark, a tag")
            << u"a\u200Bb\uFEFFc\U000E0041d"_s;
    }

    void charactersWithoutAPlace()
    {
        QFETCH(QString, text);
        QStringEncoder encoder("windows-1251");
        if (!encoder.isValid())
            QSKIP("the system has no converter for code page 1251 to compare with");
        QCOMPARE(toCp1251(text), encoder.encode(text));
        QVERIFY(!fitsCp1251(text));
    }
};

QTEST_GUILESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"

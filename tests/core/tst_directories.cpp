/*
 * Checks the bank directory and the currency classifier: parsing their semicolon-separated CP1251
 * text, loading them from a working folder where a missing file is first extracted from the
 * program's built-in resources, and the messages shown when a file cannot be read. The bank
 * directory reads its file at the first lookup, and copies share what was read. The last test
 * calls ResourceExtractor directly, with an unknown resource name and with a known one.
 */
#include "HostileFiles.h"

#include "quillet/Cp1251.h"
#include "quillet/Directories.h"
#include "quillet/Files.h"
#include "quillet/ResourceExtractor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates an existing file; the result is true only when every byte goes out in one
// write.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// malformedLines_data and hostileFilesLeaveAnEmptyList_data build the rows for the slots of the
// same name.
class TestDirectories : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedBankDirectory();
    void shippedCurrencyClassifier();
    void malformedLines_data();
    void malformedLines();
    void loadingExtractsOnlyWhenMissing();
    void unreadableFileLeavesAnEmptyList();
    void bankDirectoryReadOnFirstLookUp();
    void hostileFilesLeaveAnEmptyList_data();
    void hostileFilesLeaveAnEmptyList();
    void extractorFailures();
};

void TestDirectories::shippedBankDirectory()
{
    const BankDirectory banks = BankDirectory::fromText(resourceBytes(u"BIK"_s));
    // The shipped resource has 3912 entries. lookUp matches the code exactly, so a leading or
    // trailing space finds nothing and gives an empty string.
    QCOMPARE(banks.entries().size(), 3912);
    QCOMPARE(banks.lookUp(u"044525225"_s), u"ОАО \"СБЕРБАНК РОССИИ\", Г МОСКВА, Г. МОСКВА, УЛ.ВАВИЛОВА,19"_s);
    QVERIFY(banks.lookUp(u"040313720"_s).endsWith(u", УЛ.КРАСНОГВАРДЕЙСКАЯ,34"_s));
    QCOMPARE(banks.lookUp(u"999999999"_s), QString());
    QCOMPARE(banks.lookUp(u" 044525225"_s), QString());
    QCOMPARE(banks.lookUp(u"044525225 "_s), QString());

    // The banks are read on first use: a copy taken before that reads the same banks, once.
    const BankDirectory unread = BankDirectory::fromText(resourceBytes(u"BIK"_s));
    const BankDirectory copy = unread;
    QCOMPARE(copy.lookUp(u"044525225"_s), banks.lookUp(u"044525225"_s));
    // The addresses are equal, so the copy and the original share one list that was read once.
    QCOMPARE(&unread.entries(), &copy.entries());
    // A default-constructed directory has no entries.
    QVERIFY(BankDirectory().entries().isEmpty());
}

void TestDirectories::shippedCurrencyClassifier()
{
    const CurrencyClassifier currencies = CurrencyClassifier::fromText(resourceBytes(u"OKV"_s));
    // 171 currencies. The number is kept as an int, so the code written as 008 is looked up as 8.
    QCOMPARE(currencies.entries().size(), 171);
    QCOMPARE(currencies.entries().first(), (CurrencyEntry { u"AED"_s, 784, u"Дирхам (ОАЭ)"_s }));
    QCOMPARE(currencies.lookUp(840), u"Доллар США"_s);
    QCOMPARE(currencies.lookUp(8), u"Лек"_s); // "008"
    QCOMPARE(currencies.lookUp(1), QString());
}

// Fields by position: code, name, an unused third, region, kind, settlement, street. The address
// joins them as region, kind with a dot, settlement and street, as in R, K. S, St. A line with
// fewer than six fields is dropped, six fields give no street part, and fields past the seventh
// are not used.
void TestDirectories::malformedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("banks"); // "code|name|address" per entry
    QTest::newRow("empty lines skipped")
        << u"\r\n\r\n1;A;0;R;K;S;St;9;3\r\n\r\n"_s << QStringList { u"1|A|R, K. S, St"_s };
    QTest::newRow("six fields, no street") << u"1;A;0;R;K;S"_s << QStringList { u"1|A|R, K. S"_s };
    QTest::newRow("short line skipped")
        << u"1;A;0;R;K\n2;B;0;R;K;S;St\n"_s << QStringList { u"2|B|R, K. S, St"_s };
    QTest::newRow("tenth field ignored")
        << u"1;A;0;R;K;S;УЛ.ЛЕНИНА;34;9;3\r\n"_s << QStringList { u"1|A|R, K. S, УЛ.ЛЕНИНА"_s };
    // An empty region still leaves its comma, so the address starts with a comma and a space.
    QTest::newRow("empty region kept")
        << u"1;A;0;;Г;Байконур;ул.1;9;3"_s << QStringList { u"1|A|, Г. Байконур, ул.1"_s };
    QTest::newRow("lone LF and no last line end")
        << u"1;A;0;R;K;S;St\n2;B;0;R;K;S;St"_s << QStringList { u"1|A|R, K. S, St"_s, u"2|B|R, K. S, St"_s };
    // Only the fields kept are split off: a tail of a million separators is passed over.
    QTest::newRow("endless separators after the street") << u"1;A;0;R;K;S;St"_s + QString(1'000'000, u';')
            + u"\n2;B;0;R;K;S;St"_s << QStringList { u"1|A|R, K. S, St"_s, u"2|B|R, K. S, St"_s };
    // A line of empty fields gives one entry whose address holds only the joining marks.
    QTest::newRow("nothing but separators") << QString(1'000'000, u';') << QStringList { u"||, . , "_s };
    // The first line holds only two fields and is dropped; the six separators after the LF make
    // seven empty fields and give the empty entry.
    QTest::newRow("control characters") << u"\u0000я;\u0001\n;;;;;;"_s << QStringList { u"||, . , "_s };
}

void TestDirectories::malformedLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, banks);
    QStringList got;
    const BankDirectory directory = BankDirectory::fromText(toCp1251(text));
    for (const BankEntry& e : directory.entries())
        got.append(e.code + u'|' + e.name + u'|' + e.address);
    QCOMPARE(got, banks);

    // Currency lines are code;number;name. x1 is not a number and gives 0, DEF;012 has two fields
    // and is dropped, ;; gives an entry of empty fields, and the extra separators after the USD
    // line are ignored.
    const CurrencyClassifier currencies
        = CurrencyClassifier::fromText("ABC;x1;Name\nDEF;012\n;;\n"_ba + toCp1251(u"USD;840;Доллар;;;;"_s));
    QCOMPARE(currencies.entries(),
        (QList<CurrencyEntry> {
            { u"ABC"_s, 0, u"Name"_s }, { QString(), 0, QString() }, { u"USD"_s, 840, u"Доллар"_s } }));
}

void TestDirectories::loadingExtractsOnlyWhenMissing()
{
    QTemporaryDir dir;
    RecordingMessages messages;
    // The folder is empty, so the bank file is first extracted, byte for byte the resource, and
    // then read.
    const BankDirectory fresh = loadBankDirectory(dir.path(), messages);
    QCOMPARE(fresh.entries().size(), 3912);
    QCOMPARE(readAll(dir.filePath(u"bik.csv"_s)), resourceBytes(u"BIK"_s));
    QCOMPARE(loadCurrencyClassifier(dir.path(), messages).entries().size(), 171);
    QVERIFY(QFile::exists(dir.filePath(u"okv.csv"_s)));

    // An edited directory is used as it is.
    QVERIFY(writeAll(dir.filePath(u"bik.csv"_s), toCp1251(u"123456789;Мой банк;1;Регион;Г;Город;ул.\r\n"_s)));
    const BankDirectory edited = loadBankDirectory(dir.path(), messages);
    QCOMPARE(edited.entries().size(), 1);
    // The one line gives the name, then the address, joined by a comma and a space.
    QCOMPARE(edited.lookUp(u"123456789"_s), u"Мой банк, Регион, Г. Город, ул."_s);
    QVERIFY(messages.shown.isEmpty());
}

void TestDirectories::bankDirectoryReadOnFirstLookUp()
{
    // Start-up provides and checks the file but keeps none of its text: the banks come from the
    // file as it is at the first lookup, and a file gone by then gives no banks and a message.
    QTemporaryDir dir;
    RecordingMessages messages;
    // Both load while the file is freshly extracted, and neither reads it yet.
    const BankDirectory banks = loadBankDirectory(dir.path(), messages);
    const BankDirectory gone = loadBankDirectory(dir.path(), messages);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(writeAll(dir.filePath(u"bik.csv"_s), toCp1251(u"123456789;Мой банк;1;Регион;Г;Город;ул.\r\n"_s)));
    // The first lookup reads the file as it was rewritten after loading.
    QCOMPARE(banks.lookUp(u"123456789"_s), u"Мой банк, Регион, Г. Город, ул."_s);
    QVERIFY(messages.shown.isEmpty());

    QVERIFY(QFile::remove(dir.filePath(u"bik.csv"_s)));
    // isEmpty is the first read for gone, on a file now removed, and it shows one message.
    QVERIFY(gone.isEmpty());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.startsWith(u"Не удалось прочитать файл «"_s + dir.filePath(u"bik.csv"_s)));
    QCOMPARE(banks.entries().size(), 1); // read once, kept
}

void TestDirectories::unreadableFileLeavesAnEmptyList()
{
    QTemporaryDir dir;
    // A folder named bik.csv exists, so nothing is extracted, and reading it as a file fails.
    QVERIFY(QDir(dir.path()).mkdir(u"bik.csv"_s)); // exists, but cannot be read as a file
    RecordingMessages messages;
    QVERIFY(loadBankDirectory(dir.path(), messages).isEmpty());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.endsWith(u"bik.csv»: это папка, а не файл"_s));
    messages.shown.clear();

    // A working directory that does not exist: the extraction fails with its message.
    const BankDirectory none = loadBankDirectory(dir.filePath(u"missing"_s), messages);
    QVERIFY(none.isEmpty());
    QCOMPARE(messages.shown.size(), 1);
    // The message carries the extraction failure text and an error code, with the caption Ошибка.
    QVERIFY(messages.shown[0].text.startsWith(u"Не смогли создать файл "_s));
    QVERIFY(messages.shown[0].text.contains(u", обратитесь к системному администратору,  код ошибки:"_s));
    QCOMPARE(messages.shown[0].caption, u"Ошибка"_s);
}

void TestDirectories::hostileFilesLeaveAnEmptyList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    addHostileRows(kBankDirectoryLimit);
}

void TestDirectories::hostileFilesLeaveAnEmptyList()
{
    // Start-up goes on with empty lists and a message; it neither waits for a pipe nor reads a
    // link to /dev/zero without end.
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Both files are made hostile, each at its own size limit.
    QVERIFY(makeHostile(Hostile(kind), dir.filePath(kBankDirectoryFile), kBankDirectoryLimit));
    QVERIFY(makeHostile(Hostile(kind), dir.filePath(kCurrencyClassifierFile), kCurrencyClassifierLimit));
    RecordingMessages messages;
    QVERIFY(loadBankDirectory(dir.path(), messages).isEmpty());
    QVERIFY(loadCurrencyClassifier(dir.path(), messages).isEmpty());
    // One message per file, the bank directory's first.
    QCOMPARE(messages.shown.size(), 2);
    QVERIFY2(messages.shown[0].text.endsWith(reason), qPrintable(messages.shown[0].text));
    // Only the oversized reason depends on the limit, which differs between the two files; every
    // other kind gives the row's reason for both.
    QVERIFY2(messages.shown[1].text.endsWith(Hostile(kind) == Hostile::Oversized
                     ? hostileReason(Hostile::Oversized, kCurrencyClassifierLimit)
                     : reason),
        qPrintable(messages.shown[1].text));
}

void TestDirectories::extractorFailures()
{
    QTemporaryDir dir;
    RecordingMessages messages;
    const QString path = dir.filePath(u"x.bin"_s);
    // An unknown resource name gives -1 and a message, and creates no file.
    QCOMPARE(ResourceExtractor(path, u"PACK"_s, messages), -1);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.startsWith(u"В программе нет встроенного файла «PACK»"_s));
    QVERIFY(!QFile::exists(path));

    QVERIFY(writeAll(path, "old"_ba));
    // A known name gives 0 and replaces the existing file.
    QCOMPARE(ResourceExtractor(path, u"PK1"_s, messages), 0);
    QCOMPARE(readAll(path).size(), 148); // replaced by the public key blob
}

// Runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDirectories)
#include "tst_directories.moc"

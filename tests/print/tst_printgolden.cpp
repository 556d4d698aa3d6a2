// What the statement draws, item by item, compared with recordings kept in
// tests/fixtures/print/: the twelve form codes, the example declaration, a declaration far larger
// than a page per section, and one whose objects have names that wrap. Any change of a text, a
// line, a cell or a symbol's place shows up here as a readable difference.
//
// A recording holds one line per drawn item: the page, the kind, the rectangle in twips and the
// text. Barcode modules are not listed one by one (the sealed text differs from run to run, as
// the encryption is padded at random); each symbol is one line with its place, its section, its
// part of the section and a digest of the section line it carries.
//
// To write the recordings anew after a change that is meant to alter the paper:
//   QUILLET_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen build/tests/print/tst_printgolden
// then read `git diff tests/fixtures/print` and make sure every difference is one you meant.
// To look at them as paper, QUILLET_GOLDEN_PDF=<directory> also prints each one there as
// <name>.pdf (then, for instance, `pdftoppm -r 100 -png <name>.pdf <name>`).

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include "quillet/DeclarationFile.h"
#include "quillet/RecordText.h"
#include "quillet/print/PrintRun.h"
#include "quillet/scan/SymbolCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace quillet;
using namespace quillet::print;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

Declaration exampleDeclaration()
{
    Declaration d;
    RecordingMessages messages;
    (void)loadDeclarationFile(QStringLiteral(QUILLET_EXAMPLES_DIR "/sample.qlt"), d, messages);
    return d;
}

// Objects whose names and addresses wrap to several lines in their columns, in groups of 2.1 and
// 2.2, so that every later object must still stand level with its own name.
Declaration wrappedNames()
{
    Declaration d = fullDeclaration();
    setFormCode(d.title, 5);
    d.realEstate = RealEstateSection {};
    for (int i = 1; i <= 3; ++i)
        d.realEstate.addObject(RealEstateKind::Land,
            { u"Земельный участок для ведения личного подсобного хозяйства и садоводства № %1"_s.arg(i),
                u"индивидуальная"_s, u"Тверская область, Калининский район, д. Бурашево"_s,
                QString::number(1200 + i) });
    d.realEstate.addObject(RealEstateKind::Flat,
        { u"Квартира"_s, u"общая совместная с супругой Ивановой Марией Петровной"_s,
            u"г. Тверь, ул. Советская, д. 1, кв. 2"_s, u"54,3"_s });
    d.realEstate.addObject(
        RealEstateKind::Flat, { u"Квартира"_s, u"индивидуальная"_s, u"г. Тверь"_s, u"40"_s });
    d.vehicles = VehicleSection {};
    for (int i = 1; i <= 2; ++i)
        d.vehicles.addObject(VehicleKind::Car,
            { u"Автомобиль легковой Volkswagen Passat Variant 2.0 TDI Highline %1"_s.arg(i),
                u"индивидуальная"_s, u"МРЭО ГИБДД УМВД России по Тверской области"_s });
    return d;
}

QString kindName(DrawnItem::Kind kind)
{
    switch (kind) {
    case DrawnItem::Kind::Text:
        return u"text"_s;
    case DrawnItem::Kind::Line:
        return u"line"_s;
    case DrawnItem::Kind::Rect:
        return u"cell"_s;
    case DrawnItem::Kind::Fill:
        return u"fill"_s;
    case DrawnItem::Kind::PageEnd:
        return u"page end"_s;
    }
    return {};
}

// The recording of one statement, as text.
QString record(const Declaration& declaration)
{
    const PrintedStatement printed = printStatement(declaration);
    if (!printed.error.isEmpty())
        return u"error: "_s + printed.error + u'\n';
    QString out;
    const auto symbolsOnPage = [&](int page) {
        for (const DrawnSymbol& s : printed.symbols) {
            if (s.page != page)
                continue;
            const QByteArray line
                = writeSectionLine(s.section, declaration, testEnvironment().system).toUtf8();
            out += u"%1 symbol %2 %3 %4 %5 section %6 part %7/%8 chars %9 line %10\n"_s.arg(s.page + 1)
                       .arg(s.left)
                       .arg(s.top)
                       .arg(s.right)
                       .arg(s.bottom)
                       .arg(sectionFacts(s.section).number)
                       .arg(s.segment + 1)
                       .arg(s.segments)
                       .arg(s.text.size())
                       .arg(QString::fromLatin1(
                           QCryptographicHash::hash(line, QCryptographicHash::Sha1).toHex().left(16)));
        }
    };
    for (const DrawnItem& item : printed.items) {
        if (item.kind == DrawnItem::Kind::Fill)
            continue; // the symbols are listed whole, at the end of their page
        if (item.kind == DrawnItem::Kind::PageEnd) {
            symbolsOnPage(item.page);
            out += u"%1 page end\n"_s.arg(item.page + 1);
            continue;
        }
        out += u"%1 %2 %3 %4 %5 %6"_s.arg(item.page + 1)
                   .arg(kindName(item.kind))
                   .arg(item.x1)
                   .arg(item.y1)
                   .arg(item.x2)
                   .arg(item.y2);
        if (item.kind == DrawnItem::Kind::Text)
            out += u' ' + item.text;
        out += u'\n';
    }
    return out;
}

QString goldenPath(const QString& name)
{
    return QStringLiteral(QUILLET_GOLDEN_DIR "/") + name + u".txt"_s;
}

// The first lines where two recordings part, with a few lines of context.
QString firstDifference(const QString& expected, const QString& actual)
{
    const QStringList a = expected.split(u'\n'), b = actual.split(u'\n');
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    QString text = u"first difference at line %1:\n"_s.arg(i + 1);
    for (qsizetype k = i; k < qMin(a.size(), i + 5); ++k)
        text += u"  - "_s + a[k] + u'\n';
    for (qsizetype k = i; k < qMin(b.size(), i + 5); ++k)
        text += u"  + "_s + b[k] + u'\n';
    return text;
}

} // namespace

class TestPrintGolden : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsAsRecorded_data();
    void drawsAsRecorded();
};

void TestPrintGolden::drawsAsRecorded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Declaration>("declaration");
    for (int code = 1; code <= 12; ++code) {
        Declaration d = fullDeclaration();
        setFormCode(d.title, code);
        const QString name = u"form-%1"_s.arg(code, 2, 10, QLatin1Char('0'));
        QTest::newRow(qPrintable(name)) << name << d;
    }
    QTest::newRow("example") << u"example"_s << exampleDeclaration();
    QTest::newRow("large") << u"large"_s << largeDeclaration(5);
    QTest::newRow("wrapped-names") << u"wrapped-names"_s << wrappedNames();
}

void TestPrintGolden::drawsAsRecorded()
{
    QFETCH(QString, name);
    QFETCH(Declaration, declaration);
    const QString actual = record(declaration);
    if (const QString pdfDir = qEnvironmentVariable("QUILLET_GOLDEN_PDF"); !pdfDir.isEmpty()) {
        RecordingMessages messages;
        messages.answers = { MessageAnswer::Yes }; // print also with partly filled tables
        PrintRequest request;
        request.pdfPath = QDir(pdfDir).filePath(name + u".pdf"_s);
        request.environment = testEnvironment();
        request.readSymbol = scan::readDrawnSymbol;
        QCOMPARE(runPrint(declaration, request, messages).status, PrintResult::Status::Printed);
    }
    QFile file(goldenPath(name));
    if (qEnvironmentVariableIsSet("QUILLET_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(QUILLET_GOLDEN_DIR));
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
        file.write(actual.toUtf8());
        return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly),
        qPrintable(u"no recording %1; write it with QUILLET_UPDATE_GOLDEN=1"_s.arg(file.fileName())));
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected != actual) {
        // Left beside the test for a whole diff.
        QFile out(u"%1.actual.txt"_s.arg(name));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(actual.toUtf8());
        QFAIL(qPrintable(u"%1 draws differently from its recording (whole drawing in %2):\n"_s.arg(
                             name, QDir().absoluteFilePath(out.fileName()))
            + firstDifference(expected, actual)));
    }
}

QTEST_MAIN(TestPrintGolden)
#include "tst_printgolden.moc"

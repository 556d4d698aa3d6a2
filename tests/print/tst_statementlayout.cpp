// The statement as a whole: where sections break pages, the closing call of section 1, the 9-point
// table, and what the print run reports.

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include "quillet/print/Pages.h"
#include "quillet/print/PrintRun.h"
#include "quillet/scan/SymbolCheck.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace quillet::print;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

// Starts from fullDeclaration with the given form code and writes a date into the third cell of
// the last accounts row. The tests below use code 5 as the statement about oneself and 6 as one
// about a relative. rows.last() needs the accounts table to hold at least one row.
Declaration complete(int code = 5)
{
    Declaration d = fullDeclaration();
    setFormCode(d.title, code);
    d.table(TableKind::Accounts).rows.last().cells[2] = u"01.02.2003"_s;
    return d;
}

// Makes every section run long: 100 extra other incomes in section 1, and every table refilled
// with 100 five-cell rows.
Declaration large()
{
    Declaration d = complete();
    for (int i = 0; i < 100; ++i)
        d.income.otherIncomes.append({ u"Доход номер "_s + QString::number(i), QString::number(1000 + i) });
    for (TableSection& table : d.tables) {
        table.rows.clear();
        for (int i = 0; i < 100; ++i)
            table.rows.append(TableRow {
                { u"Строка "_s + QString::number(i), u"вторая графа"_s, u"1000"_s, u"5"_s, u"5000"_s } });
    }
    return d;
}

// Real estate is replaced by `count` flats, named from "Квартира 0" upwards. The tests use 20 and
// 21 because the 9-point table starts between those two counts.
Declaration withFlats(int count)
{
    Declaration d = complete();
    d.realEstate = RealEstateSection {};
    for (int i = 0; i < count; ++i)
        d.realEstate.addObject(
            3, { u"Квартира "_s + QString::number(i), u"индивидуальная"_s, u"г. Тверь"_s, u"40"_s });
    return d;
}

// The print run into "out.pdf" in a temporary directory.
struct PdfRun {
    // Removed together with out.pdf when the PdfRun is destroyed, so no run leaves a file behind.
    QTemporaryDir dir;
    RecordingMessages messages;
    PrintRequest request;
    PrintResult result;

    // `earlier`: what "out.pdf" holds before the run, when not empty.
    explicit PdfRun(const Declaration& declaration, const QByteArray& earlier = {})
    {
        request.pdfPath = dir.filePath(u"out.pdf"_s);
        request.environment = testEnvironment();
        request.readSymbol = scan::readDrawnSymbol;
        // Writing earlier bytes first lets a test check that a failed run leaves the file as it
        // was. If the file cannot be opened, the run goes ahead without them.
        if (!earlier.isEmpty()) {
            QFile file(request.pdfPath);
            if (file.open(QIODevice::WriteOnly))
                file.write(earlier);
        }
        // No printer is named and pdfPath is set, so the statement is written to out.pdf.
        result = runPrint(declaration, request, messages);
    }

    // An empty array means either that the file holds nothing or that it does not exist, because
    // the run never wrote it.
    QByteArray written() const
    {
        QFile file(request.pdfPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Section 1's heading as drawn, used with findText to learn the page and height at which section 1
// starts.
const QString kIncomeHeading = u"Раздел 1. Сведения о доходах <1>"_s;

} // namespace

// QtTest runs the slots in declaration order, and each _data slot supplies the rows for the slot
// of the same name.
class TestStatementLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sectionsBreakWhereTheyWouldNotFit_data();
    void sectionsBreakWhereTheyWouldNotFit();
    void incomeClosesTheTitlePage();
    void breakThresholds_data();
    void breakThresholds();
    void largeGroupPrintsInNinePoints();
    void objectsStayOnTheirLine_data();
    void objectsStayOnTheirLine();
    void emptySectionPrintsTheNoneWord();
    void sectionTooLongForOneSymbolTakesSeveral();
    void everySymbolIsLabelled();
    void participationThatCannotBeComputedStopsTheRun();
    void checksStopTheRunBeforeAnythingIsWritten();
    void withoutAPrinterTheStatementGoesToAPdf();
    void aPrinterGetsTheFinishedStatement_data();
    void aPrinterGetsTheFinishedStatement();
};

// Covers a short title page (5), the relative's (6), form 3, a statement where every section
// overflows, and the first flat count drawn in 9 points.
void TestStatementLayout::sectionsBreakWhereTheyWouldNotFit_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::newRow("about oneself") << complete(5);
    QTest::newRow("about a relative") << complete(6);
    QTest::newRow("member of the Government, applying") << complete(3);
    QTest::newRow("a hundred rows everywhere") << large();
    QTest::newRow("21 flats") << withFlats(21);
}

void TestStatementLayout::sectionsBreakWhereTheyWouldNotFit()
{
    QFETCH(Declaration, declaration);
    const PrintedStatement printed = printStatement(declaration);
    // One placement for each of the eight sections listed in breakThresholds_data.
    QCOMPARE(printed.placements.size(), 8);
    int previousEnd = printed.placements.first().newPage ? 0 : printed.placements.first().startY;
    for (const SectionPlacement& p : printed.placements) {
        // Section 1 follows the title page, not another section, so its break is checked in
        // incomeClosesTheTitlePage instead. For example, with previousEnd at -10000 and an extent
        // of -6000, the sum -16000 is below 2.1's threshold of -15500. Such a section must start a
        // new page at kPageTop; otherwise it must start exactly where the previous one ended.
        if (p.section != Section::Income) {
            QCOMPARE(p.newPage, p.extent + previousEnd < breakThreshold(p.section));
            QCOMPARE(p.startY, p.newPage ? kPageTop : previousEnd);
        }
        // A section that does not fit from where it starts is known to overflow (so is one whose
        // tables break pages even when measured alone).
        if (p.extent + p.startY < kOverflowLimit)
            QVERIFY(p.overflow);
        // Each section's end is the start that the next section is measured from.
        previousEnd = p.endY;
    }
    // Every page ends with a footer; the document ends with its last page ended.
    QVERIFY(!printed.items.empty());
    QCOMPARE(printed.items.back().kind, DrawnItem::Kind::PageEnd);
}

// Complementary cases: form 2 pushes section 1 onto the second page, while form 5 keeps it on the
// first. Pages are counted from 0 in the drawn items.
void TestStatementLayout::incomeClosesTheTitlePage()
{
    // The relative's title page is long: section 1 does not fit below it.
    const PrintedStatement printed = printStatement(complete(2));
    const SectionPlacement& income = printed.placements.first();
    QVERIFY(income.newPage);
    QCOMPARE(income.startY, kPageTop);
    bool barcodeOnFirstPage = false;
    bool footerOnFirstPage = false;
    for (const DrawnItem& item : printed.items) {
        // Any fill on page 0 counts as the barcode, and the text "1.06 E" counts as the footer.
        // The first page must still be finished with both after section 1 leaves it.
        barcodeOnFirstPage |= item.page == 0 && item.kind == DrawnItem::Kind::Fill;
        footerOnFirstPage |= item.page == 0 && item.kind == DrawnItem::Kind::Text && item.text == u"1.06 E"_s;
    }
    QVERIFY(barcodeOnFirstPage);
    QVERIFY(footerOnFirstPage);
    const DrawnItem* heading = findText(printed.items, kIncomeHeading);
    QVERIFY(heading);
    QCOMPARE(heading->page, 1);
    QCOMPARE(heading->y1, kPageTop);

    // About oneself the same income fits under the title page.
    const PrintedStatement self = printStatement(complete(5));
    QVERIFY(!self.placements.first().newPage);
    // findText is dereferenced directly here: the heading must be found.
    QCOMPARE(findText(self.items, kIncomeHeading)->page, 0);
}

// Pins the three thresholds: -16000 for section 1, -15500 for the six middle sections and -12000
// for 5.2. The section travels as an int and is cast back to Section in breakThresholds.
void TestStatementLayout::breakThresholds_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("threshold");
    QTest::newRow("1") << int(Section::Income) << -16000;
    for (Section section : { Section::RealEstate, Section::Vehicles, Section::Accounts,
             Section::Participation, Section::Securities, Section::RealEstateInUse })
        QTest::addRow("%s", qPrintable(sectionFacts(section).number)) << int(section) << -15500;
    // The last section also carries the closing block; it moves to a new page sooner.
    QTest::newRow("5.2") << int(Section::Obligations) << -12000;
}

void TestStatementLayout::breakThresholds()
{
    QFETCH(int, section);
    QFETCH(int, threshold);
    QCOMPARE(breakThreshold(Section(section)), threshold);
}

// At 20 flats the first flat's cell height is 200; at 21 it is 180. The loop keeps the last text
// ending in ") Квартира 0", which is the first flat's name cell.
void TestStatementLayout::largeGroupPrintsInNinePoints()
{
    for (int count : { 20, 21 }) {
        const PrintedStatement printed = printStatement(withFlats(count));
        const DrawnItem* cell = nullptr;
        for (const DrawnItem& item : printed.items)
            if (item.kind == DrawnItem::Kind::Text && item.text.endsWith(u") Квартира 0"_s))
                cell = &item;
        QVERIFY(cell);
        QCOMPARE(cell->font.cellHeight, count > 20 ? 180 : 200);
        // Section 2.2 keeps the base font.
        QCOMPARE(findText(printed.items, u"1) ВАЗ 2107"_s)->font.cellHeight, 200);
    }
}

// One case in the base font and one past 20 objects, where line heights are counted in the 9-point
// font.
void TestStatementLayout::objectsStayOnTheirLine_data()
{
    QTest::addColumn<int>("objects");
    QTest::newRow("three land plots") << 3;
    // Past 20 objects the table is drawn in 9 points: the lines are counted in that font.
    QTest::newRow("25 land plots, 9 points") << 25;
}

// Names alternate in length with i % 2, and every third object has the long joint ownership. For
// example, object 3 has the shorter name with the long ownership, and object 2 the longer name
// with "собственность-2". So the name and ownership columns wrap to different numbers of lines.
void TestStatementLayout::objectsStayOnTheirLine()
{
    // Names that wrap to two or three lines, ownership and addresses that wrap differently: every
    // object's pieces still start on the line of its name.
    QFETCH(int, objects);
    Declaration d = complete();
    d.realEstate = RealEstateSection {};
    for (int i = 1; i <= objects; ++i)
        d.realEstate.addObject(RealEstateKind::Land,
            { (i % 2 ? u"Земельный участок для ведения личного подсобного хозяйства № %1"_s
                     : u"Земельный участок для ведения личного подсобного хозяйства, садоводства и огородничества № %1"_s)
                    .arg(i),
                i % 3 ? u"собственность-%1"_s.arg(i)
                      : u"общая совместная с супругой Ивановой М. П. %1"_s.arg(i),
                u"Тверская область, Калининский район, деревня %1"_s.arg(i), QString::number(1200 + i) });
    const PrintedStatement printed = printStatement(d);
    for (int i = 1; i <= objects; ++i) {
        const DrawnItem* name = nullptr;
        for (const DrawnItem& item : printed.items)
            if (item.kind == DrawnItem::Kind::Text && item.text.startsWith(u"%1) Земельный"_s.arg(i)))
                name = &item;
        QVERIFY(name);
        // The area 1200 + i is unique for each object, so findText finds exactly this object's
        // area. It must lie on the same page and at the same top as the name.
        const DrawnItem* area = findText(printed.items, QString::number(1200 + i));
        QVERIFY(area);
        QCOMPARE(area->page, name->page);
        QCOMPARE(area->y1, name->y1);
        const DrawnItem* ownership = nullptr;
        // The ownership is accepted only at the name's own page and top, matched by either of its
        // two prefixes.
        for (const DrawnItem& item : printed.items)
            if (item.kind == DrawnItem::Kind::Text && item.y1 == name->y1 && item.page == name->page
                && (item.text.startsWith(u"собственность"_s) || item.text.startsWith(u"общая"_s)))
                ownership = &item;
        QVERIFY2(ownership, qPrintable(u"object %1: no ownership on the line of its name"_s.arg(i)));
    }
}

// The empty section 5.1 is drawn with the first-person word on form 5 and the third-person word on
// form 6. The relative's statement must not contain the first-person form at all.
void TestStatementLayout::emptySectionPrintsTheNoneWord()
{
    // Section 5.1 of the sample is empty: one row, an empty number cell and the none word.
    Declaration d = complete(5);
    const PrintedStatement self = printStatement(d);
    int noneWords = 0;
    for (const DrawnItem& item : self.items)
        noneWords += item.kind == DrawnItem::Kind::Text && item.text == u"не имею"_s;
    QVERIFY(noneWords >= 1);
    d = complete(6);
    const PrintedStatement relative = printStatement(d);
    QVERIFY(findText(relative.items, u"не имеет"_s));
    QVERIFY(!findText(relative.items, u"не имею"_s));
}

// Seeded with 42 so the same rows appear on every run. Base-36 numbers make text that does not
// compress, so 40 rows of six words in four cells overflow one symbol. The drawing and the PDF run
// must then both report no section without a barcode, and show no message.
void TestStatementLayout::sectionTooLongForOneSymbolTakesSeveral()
{
    Declaration d = complete();
    // Text that does not compress: the sealed section no longer fits one symbol.
    QRandomGenerator random(42);
    d.table(TableKind::Obligations).rows.clear();
    for (int i = 0; i < 40; ++i) {
        QString words;
        for (int w = 0; w < 6; ++w)
            words += QString::number(random.generate(), 36) + u' ';
        d.table(TableKind::Obligations).rows.append(TableRow { { words, words, words, u"100"_s, words } });
    }
    const PrintedStatement printed = printStatement(d);
    QVERIFY(printed.missingBarcodes.isEmpty());
    int obligationSymbols = 0;
    for (const DrawnSymbol& symbol : printed.symbols)
        obligationSymbols += symbol.section == Section::Obligations;
    QVERIFY(obligationSymbols > 1);

    const PdfRun run(d);
    QCOMPARE(run.result.status, PrintResult::Status::Printed);
    QVERIFY(run.result.sectionsWithoutBarcode.isEmpty());
    QVERIFY(run.messages.shown.isEmpty());
}

void TestStatementLayout::everySymbolIsLabelled()
{
    // Section 1 finishes the title page and is printed again on the next; 5.2 takes several
    // symbols. Each symbol says, left of its top, which section it carries and which part it is.
    const PrintedStatement printed = printStatement(largeDeclaration(5));
    // Eight sections give eight symbols, so more than eight means some section takes several.
    QVERIFY(printed.symbols.size() > 8);
    const auto textAt = [&](const QString& text, int page, int top) -> const DrawnItem* {
        for (const DrawnItem& item : printed.items)
            if (item.kind == DrawnItem::Kind::Text && item.text == text && item.page == page
                && item.y1 == top)
                return &item;
        return nullptr;
    };
    // Each symbol needs a "Раздел N" label at its own top, ending left of the symbol, drawn with
    // cell height 160. For a split section, "часть k из n" stands one 160 step off that top. For
    // example, segment 0 of 3 reads "часть 1 из 3".
    for (const DrawnSymbol& symbol : printed.symbols) {
        const QString section = u"Раздел "_s + sectionFacts(symbol.section).number;
        const DrawnItem* label = textAt(section, symbol.page, symbol.top);
        QVERIFY2(label, qPrintable(section + u" on page "_s + QString::number(symbol.page + 1)));
        QVERIFY(label->x2 < symbol.left);
        QCOMPARE(label->font.cellHeight, 160);
        const QString part = u"часть %1 из %2"_s.arg(symbol.segment + 1).arg(symbol.segments);
        const DrawnItem* partLabel = textAt(part, symbol.page, symbol.top - 160);
        // The part label exists exactly when the section has more than one segment.
        QCOMPARE(partLabel != nullptr, symbol.segments > 1);
        if (partLabel)
            QVERIFY(partLabel->x2 < symbol.left);
    }
}

// "10*сто" cannot be computed. The error names section 4.1 and row 1, and it stops the run before
// any item is drawn.
void TestStatementLayout::participationThatCannotBeComputedStopsTheRun()
{
    Declaration d = complete();
    d.table(TableKind::Participation).rows
        = { TableRow { { u"ОАО \"Ромашка\""_s, u"г. Москва"_s, u"4000"_s, u"10*сто"_s, u"покупка"_s } } };
    // Found before anything is drawn, and returned.
    const PrintedStatement drawn = printStatement(d);
    QVERIFY(drawn.error.startsWith(u"Раздел 4.1, строка 1: значение \"сто\""_s));
    QVERIFY(drawn.items.empty());

    // Out.pdf is filled beforehand, so the failed run must leave those bytes untouched.
    const PdfRun run(d, "an earlier statement");
    const PrintResult& result = run.result;
    const RecordingMessages& messages = run.messages;
    QCOMPARE(result.status, PrintResult::Status::Failed);
    QCOMPARE(result.error, drawn.error);
    // Exactly one message is shown, captioned "Ошибка", carrying the same text as the drawing's
    // error.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().text, drawn.error);
    QCOMPARE(messages.shown.first().caption, u"Ошибка"_s);
    QCOMPARE(run.written(), "an earlier statement"); // no half statement replaces it
}

// A two-letter work place fails the pre-print checks. The run stops with ShortWorkPlace before any
// PDF is created.
void TestStatementLayout::checksStopTheRunBeforeAnythingIsWritten()
{
    Declaration d = complete();
    d.title.workPlace = u"ОА"_s;
    const PdfRun run(d);
    QCOMPARE(run.result.status, PrintResult::Status::Stopped);
    QCOMPARE(run.result.checks, PrePrintResult::ShortWorkPlace);
    QVERIFY(!QFile::exists(run.request.pdfPath));
}

// With no default printer, the statement is saved beside the declaration under its name with .pdf,
// and the one message shown names that path.
void TestStatementLayout::withoutAPrinterTheStatementGoesToAPdf()
{
    QTemporaryDir dir;
    RecordingMessages messages;
    PrintRequest request;
    request.workingDirectory = dir.path();
    request.declarationFileName = u"2010_04_30_Иванов_Иван_Иванович.qlt"_s;
    // A system without printers: no default printer.
    request.printers.defaultPrinterName = [] { return QString(); };
    request.readSymbol = scan::readDrawnSymbol;
    const PrintResult result = runPrint(complete(), request, messages);
    QCOMPARE(result.status, PrintResult::Status::Printed);
    const QString expected = dir.filePath(u"2010_04_30_Иванов_Иван_Иванович.pdf"_s);
    QCOMPARE(result.outputPath, expected);
    QFile pdf(expected);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Only the PDF header is read, as proof that a PDF was written.
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(result.pages >= 2);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.first().text.contains(expected));
}

void TestStatementLayout::aPrinterGetsTheFinishedStatement_data()
{
    QTest::addColumn<QString>("named"); // the printer named in the request
    QTest::addColumn<QString>("refusal"); // what the printer answers, "" when it takes the job
    QTest::newRow("the default printer") << QString() << QString();
    QTest::newRow("a printer chosen") << u"Kitchen"_s << QString();
    QTest::newRow("the printer refuses") << u"Kitchen"_s << u"client-error-not-found"_s;
}

// The printFile stub records which printer it was given and the bytes of the file at that moment,
// then answers with `refusal`. An empty `named` means the default printer "Office" is used.
void TestStatementLayout::aPrinterGetsTheFinishedStatement()
{
    QFETCH(QString, named);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    RecordingMessages messages;
    PrintRequest request;
    request.workingDirectory = dir.path();
    request.printerName = named;
    request.readSymbol = scan::readDrawnSymbol;
    QString printedOn;
    QByteArray sent;
    request.printers.defaultPrinterName = [] { return u"Office"_s; };
    request.printers.printFile = [&](const QString& printer, const QString& path) {
        printedOn = printer;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sent = file.readAll();
        return refusal;
    };
    const PrintResult result = runPrint(complete(), request, messages);
    const QString printer = named.isEmpty() ? u"Office"_s : named;
    QCOMPARE(printedOn, printer);
    // The whole statement, not a file still being written.
    QVERIFY(sent.startsWith("%PDF-"));
    QVERIFY(sent.trimmed().endsWith("%%EOF"));
    // The working directory is empty after the run, whether the printer took the job or refused
    // it.
    QVERIFY(QDir(dir.path()).isEmpty());
    if (refusal.isEmpty()) {
        QCOMPARE(result.status, PrintResult::Status::Printed);
        QCOMPARE(result.printerName, printer);
        QVERIFY(messages.shown.isEmpty());
    } else {
        QCOMPARE(result.status, PrintResult::Status::Failed);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown.first().text.contains(printer));
        QVERIFY(messages.shown.first().text.contains(refusal));
        // The system's words are followed by what the user can do about them.
        QVERIFY(messages.shown.first().text.contains(u"выберите другой кнопкой «Выбрать принтер»"_s));
    }
}

// QTEST_MAIN provides main, and the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestStatementLayout)
#include "tst_statementlayout.moc"

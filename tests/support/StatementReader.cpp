/*
 * Drives the printing code in process for the statement tests and reads its output back.
 * printStatement draws a declaration under a fixed environment, optionally into page images, and
 * collects drawn items, placements, symbols and sections that lacked a barcode; readSymbols and
 * readSections run the scan library over such images, the latter joining Macro PDF417 segments
 * into one Base64 text per section. typedValues lists the strings a test expects among the drawn
 * texts, formatted as printed, and largeDeclaration supplies a declaration with hundreds of rows.
 */
#include "StatementReader.h"

#include "SampleDeclarations.h"

#include "quillet/Amounts.h"
#include "quillet/Cp1251.h"
#include "quillet/print/ImageTarget.h"
#include "quillet/print/Pages.h"

#include "quillet/scan/SymbolFinder.h"
#include "quillet/scan/Unseal.h"

#include "pack/Pack.h"

namespace quillet::testing {

print::PrintEnvironment testEnvironment()
{
    // Fixed system fields and a fixed fill time keep drawn output the same from run to run.
    return { testSystem(), QDateTime(QDate(2010, 4, 30), QTime(10, 20, 30)) };
}

Declaration largeDeclaration(int code)
{
    Declaration d = fullDeclaration();
    setFormCode(d.title, code);
    d.table(TableKind::Accounts).rows.last().cells[2] = QStringLiteral("01.02.2003");
    static const QStringList kinds { QStringLiteral("Сдача квартиры в аренду"),
        QStringLiteral("Гонорар за статью"), QStringLiteral("Продажа автомобиля"),
        QStringLiteral("Выигрыш в лотерею"),
        QStringLiteral("Проценты по договору займа с физическим лицом") };
    d.income.otherIncomes.clear();
    // The sample's other incomes give way to 100 rows cycling through five kinds, numbered 1 to
    // 100, with amounts 1000 + 37i (1000 to 4663).
    for (int i = 0; i < 100; ++i)
        d.income.otherIncomes.append(
            { kinds[i % kinds.size()] + QStringLiteral(" № %1").arg(i + 1), QString::number(1000 + 37 * i) });
    // 99 flats are added under real-estate kind 3 beside the sample's own objects; areas cycle
    // from 30 to 79.
    for (int i = 0; i < 99; ++i)
        d.realEstate.addObject(3,
            { QStringLiteral("Квартира %1").arg(i + 1), QStringLiteral("индивидуальная"),
                QStringLiteral("г. Тверь, ул. Советская, д. %1, кв. %2").arg(i % 40 + 1).arg(i + 3),
                QString::number(30 + i % 50) });
    QList<TableRow>& obligations = d.table(TableKind::Obligations).rows;
    obligations.clear();
    // 300 obligations: rows 0, 3, 6 and so on are the housing credit, the rest loans; rates cycle
    // from 5% to 24%.
    for (int i = 0; i < 300; ++i)
        obligations.append(
            TableRow { { i % 3 ? QStringLiteral("Заем") : QStringLiteral("Кредит на покупку жилья"),
                QStringLiteral("Петров Петр Петрович, г. Тверь, ул. Мира, д. %1").arg(i + 1),
                QStringLiteral("договор № %1 от 01.03.2009").arg(i + 100), QString::number(10000 + 113 * i),
                QStringLiteral("%1% годовых").arg(i % 20 + 5) } });
    return d;
}

QStringList typedValues(const Declaration& d)
{
    // Amounts are formatted with the flag for a declaration about oneself.
    const bool self = !d.title.aboutRelative;
    const TitlePage& t = d.title;
    QStringList values { t.surname, t.firstName, t.patronymic, t.workPlace, t.region, t.address };
    // A member of the Government addresses the tax service, not a named department.
    if (t.positionType != PositionType::GovernmentMember)
        values.append(t.recipient);
    if (t.aboutRelative)
        values << t.relativeSurname << t.relativeFirstName << t.relativePatronymic << t.relativeWorkPlace;
    // Only empty title fields are dropped here; empty amounts and cells below are skipped by their
    // own checks.
    values.removeAll(QString());
    for (const OtherIncomeRow& row : d.income.otherIncomes) {
        values.append(row.kind);
        if (!row.amount.isEmpty())
            values.append(formatMoney(row.amount, self));
    }
    for (const auto& kind : d.realEstate.kinds)
        for (const RealEstateRow& row : kind)
            values << row.name << row.ownership << row.address << row.area;
    for (const auto& kind : d.vehicles.kinds)
        for (const VehicleRow& row : kind)
            values << row.make << row.ownership << row.registration;
    // Amounts are printed formatted; a share of participation is printed as computed.
    const auto money = [](TableKind kind, int column) {
        switch (kind) {
        case TableKind::Accounts:
            return column == 4;
        case TableKind::Participation:
            return column == 2;
        case TableKind::Securities:
            return column == 2 || column == 4;
        case TableKind::RealEstateInUse:
            return column == 4;
        case TableKind::Obligations:
            return column == 3;
        }
        return false;
    };
    for (TableKind kind : { TableKind::Accounts, TableKind::Participation, TableKind::Securities,
             TableKind::RealEstateInUse, TableKind::Obligations }) {
        for (const TableRow& row : d.table(kind).rows) {
            // A row with an empty first cell is not printed, so none of its cells is expected.
            if (row.cells[0].isEmpty())
                continue;
            for (int c = 0; c < int(row.cells.size()); ++c) {
                // Participation's column 3 is left out, being computed when printed.
                if (row.cells[c].isEmpty() || (kind == TableKind::Participation && c == 3))
                    continue;
                values.append(money(kind, c) ? formatMoney(row.cells[c], self) : row.cells[c]);
            }
        }
    }
    return values;
}

PrintedStatement printStatement(const Declaration& declaration, int dotsPerInch, MessageSink* messages)
{
    RecordingMessages ignored;
    PrintedStatement printed;
    // Without a positive resolution no image target is handed over and only items are recorded;
    // the target is then built at 72 dpi but never passed.
    print::ImageTarget images(dotsPerInch > 0 ? dotsPerInch : 72);
    const print::StatementDrawing drawing = print::drawStatement(declaration, testEnvironment(),
        messages ? *messages : ignored, dotsPerInch > 0 ? &images : nullptr, &printed.items);
    printed.error = drawing.error;
    printed.placements = drawing.placements;
    printed.symbols = drawing.symbols;
    if (dotsPerInch > 0)
        printed.pages = images.pages();
    for (const QString& missing : drawing.sectionsWithoutBarcode)
        printed.missingBarcodes.append(missing.section(u':', 0, 0));
    return printed;
}

namespace {

struct ReadSymbol {
    QString text;
    int segment = -1;
    int segments = -1;
};

// Every symbol the scan library finds on the pages, top to bottom page by page.
QList<ReadSymbol> symbolsOn(const QList<QImage>& pages)
{
    QList<ReadSymbol> symbols;
    for (const QImage& page : pages)
        for (const scan::FoundSymbol& symbol : scan::findSymbols(page).symbols)
            symbols.append({ QString::fromLatin1(symbol.bytes), symbol.sequenceIndex, symbol.sequenceCount });
    return symbols;
}

} // namespace

QStringList readSymbols(const QList<QImage>& pages)
{
    QStringList texts;
    for (const ReadSymbol& symbol : symbolsOn(pages))
        texts.append(symbol.text);
    return texts;
}

QStringList readSections(const QList<QImage>& pages)
{
    QStringList sections;
    QByteArray joined;
    int expected = 0;
    for (const ReadSymbol& symbol : symbolsOn(pages)) {
        if (symbol.segment < 0) {
            sections.append(symbol.text);
            continue;
        }
        // Segments must arrive as 0, 1, 2 and on; any other index records a marker, drops the
        // joined bytes and discards this symbol too, so a sequence starting at 1 reads as broken.
        if (symbol.segment != expected) {
            sections.append(QStringLiteral("<broken sequence>"));
            expected = 0;
            joined.clear();
            continue;
        }
        // Each segment was Base64-encoded on its own with its own padding, so texts cannot be
        // concatenated; their decoded bytes are joined and encoded once.
        const QByteArray text = symbol.text.toLatin1();
        const pack::Base64Result bytes
            = pack::base64Decode(std::string_view(text.constData(), size_t(text.size())));
        joined.append(bytes.bytes.data(), qsizetype(bytes.bytes.size()));
        // Reaching the count completes a section; a sequence still open after the last symbol adds
        // nothing.
        if (++expected == symbol.segments) {
            const std::string whole
                = pack::base64Encode(std::string_view(joined.constData(), size_t(joined.size())));
            sections.append(QString::fromLatin1(whole.data(), qsizetype(whole.size())));
            expected = 0;
            joined.clear();
        }
    }
    return sections;
}

const print::DrawnItem* findText(const std::vector<print::DrawnItem>& items, const QString& text)
{
    // The first text item equal to `text`, or null; the pointer points into `items` and holds
    // while it is unchanged.
    for (const print::DrawnItem& item : items)
        if (item.kind == print::DrawnItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

QString unsealWithDevelopmentKey(const QString& symbolText)
{
    // Marker strings in place of failures show in a comparison which step went wrong, reading the
    // key or unsealing; the unsealed CP1251 bytes become a QString.
    const Result<scan::PrivateKey> key = scan::readPrivateKey(QStringLiteral(QUILLET_DEV_PRIVATE_KEY));
    if (!key.ok())
        return QStringLiteral("<no development key>");
    const Result<QByteArray, scan::SymbolFailure> line = scan::unsealLine(symbolText.toLatin1(), key.value());
    if (!line.ok())
        return QStringLiteral("<does not unseal>");
    return fromCp1251(line.value());
}

} // namespace quillet::testing

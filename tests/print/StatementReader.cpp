#include "StatementReader.h"

#include "SampleDeclarations.h"

#include "quillet/Amounts.h"
#include "quillet/Cp1251.h"
#include "quillet/print/ImageTarget.h"
#include "quillet/print/Pages.h"

#include "pack/Pack.h"

#include <QFile>

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace quillet::testing {

print::PrintEnvironment testEnvironment()
{
    return {testSystem(), QDateTime(QDate(2010, 4, 30), QTime(10, 20, 30))};
}

Declaration largeDeclaration(int code)
{
    Declaration d = fullDeclaration();
    setFormCode(d.title, code);
    d.table(TableKind::Accounts).rows.last().cells[2] = QStringLiteral("01.02.2003");
    static const QStringList kinds{QStringLiteral("Сдача квартиры в аренду"), QStringLiteral("Гонорар за статью"),
                                   QStringLiteral("Продажа автомобиля"), QStringLiteral("Выигрыш в лотерею"),
                                   QStringLiteral("Проценты по договору займа с физическим лицом")};
    d.income.otherIncomes.clear();
    for (int i = 0; i < 100; ++i)
        d.income.otherIncomes.append({kinds[i % kinds.size()] + QStringLiteral(" № %1").arg(i + 1),
                                      QString::number(1000 + 37 * i)});
    for (int i = 0; i < 99; ++i)
        d.realEstate.addObject(3, {QStringLiteral("Квартира %1").arg(i + 1), QStringLiteral("индивидуальная"),
                                   QStringLiteral("г. Тверь, ул. Советская, д. %1, кв. %2").arg(i % 40 + 1).arg(i + 3),
                                   QString::number(30 + i % 50)});
    QList<TableRow>& obligations = d.table(TableKind::Obligations).rows;
    obligations.clear();
    for (int i = 0; i < 300; ++i)
        obligations.append(TableRow{{i % 3 ? QStringLiteral("Заем") : QStringLiteral("Кредит на покупку жилья"),
                                     QStringLiteral("Петров Петр Петрович, г. Тверь, ул. Мира, д. %1").arg(i + 1),
                                     QStringLiteral("договор № %1 от 01.03.2009").arg(i + 100),
                                     QString::number(10000 + 113 * i),
                                     QStringLiteral("%1% годовых").arg(i % 20 + 5)}});
    return d;
}

QStringList typedValues(const Declaration& d)
{
    const bool self = !d.title.aboutRelative;
    const TitlePage& t = d.title;
    QStringList values{t.surname, t.firstName, t.patronymic, t.workPlace, t.region, t.address};
    // A member of the Government addresses the tax service, not a named department.
    if (t.positionType != PositionType::GovernmentMember)
        values.append(t.recipient);
    if (t.aboutRelative)
        values << t.relativeSurname << t.relativeFirstName << t.relativePatronymic << t.relativeWorkPlace;
    values.removeAll(QString());
    for (const OtherIncomeRow& row : d.income.otherIncomes) {
        values.append(row.kind);
        if (!row.amount.isEmpty())
            values.append(FormatMoney(row.amount, self));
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
        case TableKind::Accounts: return column == 4;
        case TableKind::Participation: return column == 2;
        case TableKind::Securities: return column == 2 || column == 4;
        case TableKind::RealEstateInUse: return column == 4;
        case TableKind::Obligations: return column == 3;
        }
        return false;
    };
    for (TableKind kind : {TableKind::Accounts, TableKind::Participation, TableKind::Securities,
                           TableKind::RealEstateInUse, TableKind::Obligations}) {
        for (const TableRow& row : d.table(kind).rows) {
            if (row.cells[0].isEmpty())
                continue;
            for (int c = 0; c < int(row.cells.size()); ++c) {
                if (row.cells[c].isEmpty() || (kind == TableKind::Participation && c == 3))
                    continue;
                values.append(money(kind, c) ? FormatMoney(row.cells[c], self) : row.cells[c]);
            }
        }
    }
    return values;
}

PrintedStatement printStatement(const Declaration& declaration, int dotsPerInch, MessageSink* messages)
{
    RecordingMessages ignored;
    PrintedStatement printed;
    print::ImageTarget images(dotsPerInch > 0 ? dotsPerInch : 72);
    const print::StatementDrawing drawing = print::drawStatement(
        declaration, testEnvironment(), messages ? *messages : ignored, dotsPerInch > 0 ? &images : nullptr,
        &printed.items);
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

struct FoundSymbol {
    QString text;
    int segment = -1;
    int segments = -1;
};

QList<FoundSymbol> findSymbols(const QList<QImage>& pages)
{
    QList<FoundSymbol> symbols;
    for (const QImage& page : pages) {
        const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::PDF417);
        hints.setTryHarder(true);
        hints.setTryRotate(false);
        hints.setMaxNumberOfSymbols(16);
        const ZXing::Results results = ZXing::ReadBarcodes(
            ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                             int(grey.bytesPerLine())),
            hints);
        std::vector<std::pair<int, FoundSymbol>> found;
        for (const ZXing::Result& result : results) {
            if (!result.isValid())
                continue;
            const ZXing::ByteArray& bytes = result.bytes();
            found.emplace_back(result.position().topLeft().y,
                               FoundSymbol{QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                                           result.sequenceIndex(), result.sequenceSize()});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& f : found)
            symbols.append(f.second);
    }
    return symbols;
}

} // namespace

QStringList readSymbols(const QList<QImage>& pages)
{
    QStringList texts;
    for (const FoundSymbol& symbol : findSymbols(pages))
        texts.append(symbol.text);
    return texts;
}

QStringList readSections(const QList<QImage>& pages)
{
    QStringList sections;
    QByteArray joined;
    int expected = 0;
    for (const FoundSymbol& symbol : findSymbols(pages)) {
        if (symbol.segments < 1) {
            sections.append(symbol.text);
            continue;
        }
        if (symbol.segment != expected) {
            sections.append(QStringLiteral("<broken sequence>"));
            expected = 0;
            joined.clear();
            continue;
        }
        const QByteArray text = symbol.text.toLatin1();
        const pack::Base64Result bytes = pack::base64Decode(std::string_view(text.constData(), size_t(text.size())));
        joined.append(bytes.bytes.data(), qsizetype(bytes.bytes.size()));
        if (++expected == symbol.segments) {
            const std::string whole = pack::base64Encode(std::string_view(joined.constData(), size_t(joined.size())));
            sections.append(QString::fromLatin1(whole.data(), qsizetype(whole.size())));
            expected = 0;
            joined.clear();
        }
    }
    return sections;
}

const print::DrawnItem* findText(const std::vector<print::DrawnItem>& items, const QString& text)
{
    for (const print::DrawnItem& item : items)
        if (item.kind == print::DrawnItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

QString unsealWithDevelopmentKey(const QString& symbolText)
{
    QFile keyFile(QStringLiteral(QUILLET_DEV_PRIVATE_KEY));
    if (!keyFile.open(QIODevice::ReadOnly))
        return QStringLiteral("<no development key>");
    const QByteArray key = keyFile.readAll();
    const QByteArray text = symbolText.toLatin1();
    const pack::BytesResult line = pack::unseal(std::string_view(text.constData(), size_t(text.size())),
                                                std::string_view(key.constData(), size_t(key.size())));
    if (!line.ok())
        return QStringLiteral("<does not unseal: ") + QString::fromStdString(line.error) + u'>';
    return fromCp1251(QByteArray(line.bytes.data(), qsizetype(line.bytes.size())));
}

} // namespace quillet::testing

#include "StatementReader.h"

#include "SampleDeclarations.h"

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

QStringList readSymbols(const QList<QImage>& pages)
{
    QStringList texts;
    for (const QImage& page : pages) {
        const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::PDF417);
        hints.setTryHarder(true);
        hints.setTryRotate(false);
        hints.setMaxNumberOfSymbols(8);
        const ZXing::Results results = ZXing::ReadBarcodes(
            ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                             int(grey.bytesPerLine())),
            hints);
        std::vector<std::pair<int, QString>> found;
        for (const ZXing::Result& result : results) {
            if (!result.isValid())
                continue;
            const ZXing::ByteArray& bytes = result.bytes();
            found.emplace_back(result.position().topLeft().y,
                               QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& f : found)
            texts.append(f.second);
    }
    return texts;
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

/*
 * Test helpers that print a declaration and read the output back. printStatement runs the
 * statement through a measuring and a recording page surface, with a fixed system string and stamp
 * time, and renders page images only for a positive resolution. readSymbols scans those images for
 * barcode symbols, findText searches the recorded items, and unsealWithDevelopmentKey turns a
 * symbol's text back into its section line.
 */
#include "StatementReader.h"

#include "quillet/Cp1251.h"
#include "quillet/print/ImageTarget.h"
#include "quillet/print/Pages.h"

#include "quillet/scan/SymbolFinder.h"
#include "quillet/scan/Unseal.h"

namespace quillet::testing {

PrintedStatement printStatement(const Declaration& declaration, int dotsPerInch, MessageSink* messages)
{
    RecordingMessages ignored;
    PrintedStatement printed;
    // Without a sink, messages go to a local RecordingMessages that lives only for this call.
    print::PrintContext context(declaration, messages ? *messages : ignored);
    context.system = SystemInfo{QStringLiteral("Linux,6.1.0"), QString()};
    context.stampTime = QDateTime(QDate(2010, 4, 30), QTime(10, 20, 30));
    // When dotsPerInch is not positive, 72 is passed here, but the printer surface then gets no
    // image target, so no pages are rendered.
    print::ImageTarget images(dotsPerInch > 0 ? dotsPerInch : 72);
    print::PageSurface measuring;
    print::PageSurface printer(dotsPerInch > 0 ? &images : nullptr, &printed.items);
    printed.placements = print::printStatement(context, measuring, printer);
    if (dotsPerInch > 0)
        printed.pages = images.pages();
    for (const auto& missing : context.missingBarcodes)
        printed.missingBarcodes.append(print::sectionNumber(missing.section));
    return printed;
}

QStringList readSymbols(const QList<QImage>& pages)
{
    QStringList texts;
    for (const QImage& page : pages)
        for (const scan::FoundSymbol& symbol : scan::findSymbols(page).symbols)
            texts.append(QString::fromLatin1(symbol.bytes));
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
    const scan::PrivateKey key = scan::readPrivateKey(QStringLiteral(QUILLET_DEV_PRIVATE_KEY));
    if (!key.ok())
        return QStringLiteral("<no development key>");
    const scan::UnsealedLine line = scan::unsealLine(symbolText.toLatin1(), key);
    // A bracketed marker instead of the line shows in a comparison which step failed.
    if (line.fault != scan::SymbolFault::None)
        return QStringLiteral("<does not unseal>");
    return fromCp1251(line.line);
}

} // namespace quillet::testing

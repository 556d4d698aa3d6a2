#include "quillet/print/Barcode.h"

#include "quillet/Cp1251.h"
#include "quillet/print/Drawing.h"
#include "quillet/print/TextLayout.h"

#include "pack/Pack.h"
#include "pdf417/Pdf417.h"

#include <QtGlobal>

namespace quillet::print {

namespace {

constexpr int kBlocksPerSymbol = 6;
constexpr int kBlocksInLastSymbol = 5;

// A section's line sealed: by the measuring pass, which keeps what it sealed for the printing
// pass that follows it; by the printing pass, which takes what was kept for the same line (once:
// another symbol of the section, as when section 1 closes the title page, is sealed anew).
pack::SealResult sealLine(
    PrintContext& context, const PageSurface& surface, Section section, const QByteArray& line)
{
    const int key = int(section);
    if (&surface == context.printer) {
        const auto kept = context.sealedLines.find(key);
        if (kept != context.sealedLines.end() && kept->line == line) {
            pack::SealResult sealed { std::move(kept->text), kept->encrypted, std::move(kept->error) };
            context.sealedLines.erase(kept);
            return sealed;
        }
        return pack::seal(std::string_view(line.constData(), size_t(line.size())));
    }
    pack::SealResult sealed = pack::seal(std::string_view(line.constData(), size_t(line.size())));
    context.sealedLines.insert(key, { line, sealed.text, sealed.encrypted, sealed.error });
    return sealed;
}

} // namespace

QList<SymbolText> splitSealedText(const QByteArray& sealed)
{
    if (sealed.size() <= qsizetype(pdf417::kMaxInputBytes))
        return { SymbolText { sealed, 0, 1, 0 } };

    const pack::Base64Result decoded
        = pack::base64Decode(std::string_view(sealed.constData(), size_t(sealed.size())));
    const std::string& bytes = decoded.bytes;
    const int blocks = int((bytes.size() + pack::kBlockSize - 1) / pack::kBlockSize);
    int groups = (blocks + kBlocksPerSymbol - 1) / kBlocksPerSymbol;
    // Dealt out evenly the last group is the smallest; it must leave room for the terminator.
    if (blocks % groups == 0 && blocks / groups > kBlocksInLastSymbol)
        ++groups;
    const int fileId = int(qChecksum(QByteArrayView(sealed)) % 900);

    QList<SymbolText> symbols;
    size_t at = 0;
    for (int g = 0; g < groups; ++g) {
        const int take = blocks / groups + (g < blocks % groups ? 1 : 0);
        const std::string part = bytes.substr(at, size_t(take) * pack::kBlockSize);
        at += part.size();
        const std::string text = pack::base64Encode(part);
        symbols.append({ QByteArray(text.data(), qsizetype(text.size())), g, groups, fileId });
    }
    return symbols;
}

namespace {

pdf417::Symbol encodeSymbol(const SymbolText& symbolText)
{
    const auto data = std::span(
        reinterpret_cast<const std::uint8_t*>(symbolText.text.constData()), size_t(symbolText.text.size()));
    return symbolText.segments > 1 ? pdf417::encode(
               data, pdf417::MacroSegment { symbolText.segment, symbolText.segments, symbolText.fileId })
                                   : pdf417::encode(data);
}

void drawEncoded(PageSurface& surface, const pdf417::Symbol& symbol, int x, int top)
{
    // A pass that only measures needs the symbol's place, not its thousands of modules: one fill
    // starts its page as the first module would.
    if (surface.measuresOnly()) {
        surface.fillRect(x, top, pdf417::kTargetWidthTwips, pdf417::pageHeight(symbol.rows));
        return;
    }
    for (const pdf417::Rect& rect : pdf417::offscreenRectangles(symbol)) {
        const pdf417::Rect page = pdf417::mapToPage(rect, pdf417::Placement { x, top });
        if (page.width > 0 && page.height > 0)
            surface.fillRect(page.left, page.top, page.width, page.height);
    }
}

// Beside each symbol, in small type to its left, the section it carries and, for a section that
// takes several symbols, its place among them: on paper every symbol says where it belongs, also
// the one of section 1 that finishes the title page.
void drawSymbolLabel(PageSurface& surface, Section section, const SymbolText& symbol, int top)
{
    const int right = kBarcodeLeft - kSymbolLabelGap;
    drawTextBox(surface, kTimes, kSymbolLabelPoints, QStringLiteral("Раздел ") + sectionFacts(section).number,
        kSymbolLabelLeft, top, right, { .alignment = Alignment::Right, .fitLines = 1 });
    if (symbol.segments > 1)
        drawTextBox(surface, kTimes, kSymbolLabelPoints,
            QStringLiteral("часть %1 из %2").arg(symbol.segment + 1).arg(symbol.segments), kSymbolLabelLeft,
            top - kSymbolLabelPoints * kTwipsPerPoint, right,
            { .alignment = Alignment::Right, .fitLines = 1 });
}

} // namespace

int drawSymbol(PageSurface& surface, const SymbolText& symbolText, int x, int top)
{
    const pdf417::Symbol symbol = encodeSymbol(symbolText);
    if (symbol.status != pdf417::Status::Ok)
        return 0;
    drawEncoded(surface, symbol, x, top);
    return -pdf417::pageHeight(symbol.rows);
}

BarcodeRun drawSectionBarcode(PrintContext& context, PageSurface& surface, int y, Section section,
    const QString& sectionLine, bool singleOnly)
{
    BarcodeRun run;
    run.bottom = y;
    const QByteArray line = toCp1251(sectionLine);
    // A barcode the office cannot read back is no barcode: the section is printed without one,
    // and the run says so, rather than printing symbols that every reader refuses.
    if (size_t(line.size()) > pack::kMaxLineSize) {
        context.noteMissingBarcode(section,
            QStringLiteral("данные раздела длиннее, чем читает отдел кадров (%1 байт, не больше %2)")
                .arg(line.size())
                .arg(pack::kMaxLineSize));
        return run;
    }
    const pack::SealResult sealed = sealLine(context, surface, section, line);
    if (!sealed.encrypted && !context.encryptionFailureShown) {
        context.encryptionFailureShown = true;
        context.messages.error(QStringLiteral("Не смогли зашифровать данные."));
    }
    if (sealed.text.empty()) {
        context.noteMissingBarcode(section, QString::fromStdString(sealed.error));
        return run;
    }

    QList<SymbolText> symbols
        = splitSealedText(QByteArray(sealed.text.data(), qsizetype(sealed.text.size())));
    if (singleOnly && symbols.size() > 1)
        return run;
    if (symbols.size() > 1 && &surface == context.printer) {
        int fileId = symbols.first().fileId;
        while (context.sequenceFileIds.contains(fileId) && context.sequenceFileIds.size() < 900)
            fileId = (fileId + 1) % 900;
        context.sequenceFileIds.insert(fileId);
        for (SymbolText& symbolText : symbols)
            symbolText.fileId = fileId;
    }
    run.moved = symbols.size() > 1;
    int top = y;
    for (const SymbolText& symbolText : symbols) {
        const pdf417::Symbol symbol = encodeSymbol(symbolText);
        if (symbol.status != pdf417::Status::Ok) {
            context.noteMissingBarcode(section,
                QStringLiteral("зашифрованные данные раздела не помещаются в штрих-код (%1 знаков)")
                    .arg(symbolText.text.size()));
            return run;
        }
        if (symbolText.segment == 0)
            run.b = roundHalfEven(0.53 * pdf417::offscreenHeight(symbol.rows));
        const int height = -pdf417::pageHeight(symbol.rows);
        if (top - height < kContentBottom && top != kPageTop) {
            top = pageBreak(context, surface);
            run.moved = true;
        }
        drawEncoded(surface, symbol, kBarcodeLeft, top);
        drawSymbolLabel(surface, section, symbolText, top);
        if (&surface == context.printer) {
            context.symbols.append({ section, symbolText.segment, symbolText.segments, symbolText.fileId,
                surface.pageCount() - 1, kBarcodeLeft, top, kBarcodeLeft + pdf417::kTargetWidthTwips,
                top - height, symbolText.text });
            if (context.symbolDrawn)
                context.symbolDrawn(context.symbols.constLast());
        }
        run.bottom = top - height;
        top = run.bottom - kSymbolGap;
    }
    return run;
}

} // namespace quillet::print

#include "quillet/print/Barcode.h"

#include "quillet/Cp1251.h"
#include "quillet/print/TextLayout.h"

#include "pack/Pack.h"
#include "pdf417/Pdf417.h"
#include "pdf417/PrintPdf417.h"

namespace quillet::print {

namespace {

void fillOnSurface(void* context, int left, int top, int width, int height)
{
    static_cast<PageSurface*>(context)->fillRect(left, top, width, height);
}

} // namespace

int DrawSectionBarcode(PrintContext& context, PageSurface& surface, int y, Section section,
                       const QString& sectionLine)
{
    const QByteArray line = toCp1251(sectionLine);
    const pack::SealResult sealed = pack::seal(std::string_view(line.constData(), size_t(line.size())));
    if (!sealed.encrypted && !context.encryptionFailureShown) {
        context.encryptionFailureShown = true;
        context.messages.error(QStringLiteral("Не смогли зашифровать данные."));
    }
    if (sealed.text.empty()) {
        context.noteMissingBarcode(section, QString::fromStdString(sealed.error));
        return 0;
    }

    const Pdf417Surface target{&surface, &fillOnSurface};
    const int result = printPDF4172(reinterpret_cast<const unsigned char*>(sealed.text.data()),
                                    int(sealed.text.size()), &target, kBarcodeLeft, y);
    if (result < 0 && &surface == context.printer) {
        const int rows = -result / pdf417::kRowTwips;
        context.symbols.append({section, 0, 1, surface.pageCount() - 1, kBarcodeLeft, y,
                                kBarcodeLeft + pdf417::kTargetWidthTwips, y + pdf417::pageHeight(rows),
                                QByteArray(sealed.text.data(), qsizetype(sealed.text.size()))});
    }
    if (result > 0) {
        context.noteMissingBarcode(
            section, QStringLiteral("зашифрованные данные раздела (%1 знаков) не помещаются в штрих-код "
                                    "(не более %2 знаков)")
                         .arg(sealed.text.size())
                         .arg(pdf417::kMaxInputBytes));
    }
    return roundHalfEven(0.53 * result);
}

} // namespace quillet::print

#include "quillet/scan/SymbolCheck.h"

#include <ZXing/ReadBarcode.h>

namespace quillet::scan {

ReadSymbol readDrawnSymbol(const QImage& image)
{
    const QImage grey = image.format() == QImage::Format_Grayscale8
        ? image
        : image.convertToFormat(QImage::Format_Grayscale8);
    // The image is what the printer is given: one symbol, black on white, upright, nothing else.
    // zxing-cpp reads it as such (its pure-symbol path, sampling the modules once on the symbol's
    // own grid), several times faster than searching it as a scanned page and stricter about the
    // drawing: a grid that is not even does not read.
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setIsPure(true);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    const ZXing::Result result
        = ZXing::ReadBarcode(ZXing::ImageView(grey.constBits(), grey.width(), grey.height(),
                                 ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
            hints);
    ReadSymbol read;
    if (!result.isValid())
        return read;
    const ZXing::ByteArray& bytes = result.bytes();
    read.text = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    if (result.isPartOfSequence()) {
        read.segment = result.sequenceIndex();
        read.segments = result.sequenceSize();
    }
    return read;
}

} // namespace quillet::scan

#pragma once

#include "quillet/SymbolReading.h"

#include <QImage>

namespace quillet::scan {

// The reader the print run proves its symbols with (a `SymbolReader`): zxing-cpp on the image of
// one symbol drawn alone, without the retries a scanned page may need, for a symbol fresh from the
// printer must read at once. Nothing is read from an image that is not one whole symbol.
ReadSymbol readDrawnSymbol(const QImage& image);

} // namespace quillet::scan

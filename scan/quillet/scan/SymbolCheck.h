#pragma once

#include "quillet/SymbolReading.h"

#include <QImage>

namespace quillet::scan {

// The reader the print run proves its symbols with (a `SymbolReader`): zxing-cpp alone on the
// image of one symbol drawn alone, without the retries a scanned page may need, for a symbol fresh
// from the printer must read at once. Exactly one symbol must be found.
ReadSymbol readDrawnSymbol(const QImage& image);

} // namespace quillet::scan

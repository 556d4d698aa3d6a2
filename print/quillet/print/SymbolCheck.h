#pragma once

#include "quillet/SymbolReading.h"
#include "quillet/print/PrintContext.h"

#include <QList>
#include <QString>

namespace quillet::print {

// The resolution at which drawn symbols are read back: that of a common office printer.
inline constexpr int kCheckDotsPerInch = 300;

// Proves every drawn symbol readable before the statement leaves the program: each is drawn
// again through a page surface into an image at `dotsPerInch`, on white with a quiet zone, and
// read back with `reader` (the reading library's, which reads scanned statements). Returns the
// message for the user naming the first section whose symbol does not read back to its own text
// (or to its place in the section's sequence), or an empty string when every symbol reads.
QString checkSymbolsReadBack(const QList<DrawnSymbol>& symbols, const SymbolReader& reader,
                             int dotsPerInch = kCheckDotsPerInch);

// One symbol's text as read back from its image; empty when no symbol is found.
ReadSymbol readBackSymbol(const DrawnSymbol& symbol, const SymbolReader& reader, int dotsPerInch = kCheckDotsPerInch);

} // namespace quillet::print

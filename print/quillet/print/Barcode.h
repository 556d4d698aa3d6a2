#pragma once

#include "quillet/print/PageSurface.h"
#include "quillet/print/PrintContext.h"

namespace quillet::print {

// Where every symbol stands: its left edge, in twips.
inline constexpr int kBarcodeLeft = 3500;

// Seals the section line and draws it as a PDF417 symbol with its top-left corner at
// (3500, y). Returns round(0.53 x h), h being the symbol's negative height in the off-screen
// layout (-40 twips a row): round(-21.2 x rows). When the sealed text is too long for a symbol,
// the section is noted in the context (the user is told once at the end of the run) and the
// result is round(0.53 x status), a small positive number.
int DrawSectionBarcode(PrintContext& context, PageSurface& surface, int y, Section section,
                       const QString& sectionLine);

} // namespace quillet::print

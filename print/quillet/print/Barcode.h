#pragma once

#include "quillet/print/PageSurface.h"
#include "quillet/print/PrintContext.h"

#include <QByteArray>
#include <QList>

namespace quillet::print {

// Where every symbol stands: its left edge, in twips.
inline constexpr int kBarcodeLeft = 3500;
// The label left of each symbol: its size in points, how far left it may reach, and the room
// between it and the symbol.
inline constexpr int kSymbolLabelPoints = 8;
inline constexpr int kSymbolLabelLeft = 1000;
inline constexpr int kSymbolLabelGap = 100;
// The space between two symbols of one section.
inline constexpr int kSymbolGap = 240;

// How a section's sealed text is spread over symbols.
//
// A sealed text that fits one symbol (kMaxInputBytes characters) is one symbol, as it always was.
// A longer one is cut between its 128-byte encrypted blocks: the Base64 is decoded, the blocks are
// dealt out in order into as few groups as possible (at most six blocks in a group, at most five
// in the last, whose control block is one codeword longer), as evenly as possible with the larger
// groups first, and each group is Base64-encoded on its own as the text of one symbol. Every such
// symbol is one segment of a Macro PDF417 sequence: its index, the count, and a file id shared by
// the section's symbols. A reader joins the symbols of a section in segment order by decoding each
// text from Base64 and concatenating the bytes; decrypting the blocks gives the gzip stream of the
// section line, and the section is complete when that stream ends. Each symbol's text also
// unseals on its own into a part of that stream.
struct SymbolText {
    QByteArray text; // the Base64 text the symbol carries
    int segment = 0; // 0-based
    int segments = 1; // 1: a single symbol, no sequence
    int fileId = 0;
};
QList<SymbolText> splitSealedText(const QByteArray& sealed);

// Draws one symbol with its top-left corner at (x, top) and returns its height on the page
// (positive); 0 when the text cannot be encoded, and nothing is drawn then.
int drawSymbol(PageSurface& surface, const SymbolText& symbol, int x, int top);

// What drawing a section's symbols did.
struct BarcodeRun {
    // round(0.53 x h) for the first symbol, h being its negative height in the off-screen layout
    // (-40 twips a row); the section printers reserve their space from it. When nothing could be
    // sealed, 0.
    int b = 0;
    // The y below the last symbol, and whether the symbols left the place the layout gave the
    // first one: several symbols, or a symbol moved to a fresh page.
    int bottom = 0;
    bool moved = false;

    // The y a section printer continues from: its own reservation while the layout held, else
    // below the last symbol.
    int below(int reserved, int h) const { return moved ? bottom - h : reserved; }
};

// Seals the section line and draws its symbols one under the other from (3500, y), each labelled
// on its left with its section ("Раздел 3") and, in a run of several, its place ("часть 2 из 3"); a symbol
// that would reach the page footer goes to the next page, after the footer. A section whose text could not be
// sealed is noted in the context (the user is told once at the end of the run). On the printer, each section
// that takes several symbols gets a file id that no other section of the statement has. With `singleOnly` a
// section that needs several symbols draws none.
BarcodeRun drawSectionBarcode(PrintContext& context, PageSurface& surface, int y, Section section,
    const QString& sectionLine, bool singleOnly = false);

} // namespace quillet::print

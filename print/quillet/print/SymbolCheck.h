#pragma once

#include "quillet/SymbolReading.h"
#include "quillet/print/PrintContext.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <thread>

namespace quillet::print {

// The resolution at which drawn symbols are read back: that of a common office printer.
inline constexpr int kCheckDotsPerInch = 300;

// Proves every drawn symbol readable before the statement leaves the program: each is drawn
// again into an image at `dotsPerInch` (drawnSymbolImage) and read back with `reader` (the reading
// library's, which reads scanned statements). Returns the message for the user naming the first section whose
// symbol does not read back to its own text (or to its place in the section's sequence), or an empty string
// when every symbol reads.
QString checkSymbolsReadBack(
    const QList<DrawnSymbol>& symbols, const SymbolReader& reader, int dotsPerInch = kCheckDotsPerInch);

// The message for the user when `symbol` does not read back to its own text and place; empty when
// it does.
QString checkSymbolReadBack(
    const DrawnSymbol& symbol, const SymbolReader& reader, int dotsPerInch = kCheckDotsPerInch);

// The read-back check of a print run on a thread of its own, while the pages are drawn: each
// symbol is handed over as soon as it is drawn, and `verdict()` waits for the last.
class BackgroundSymbolCheck {
public:
    explicit BackgroundSymbolCheck(SymbolReader reader, int dotsPerInch = kCheckDotsPerInch);
    // Stops the check without waiting for the symbols not yet read.
    ~BackgroundSymbolCheck();
    BackgroundSymbolCheck(const BackgroundSymbolCheck&) = delete;
    BackgroundSymbolCheck& operator=(const BackgroundSymbolCheck&) = delete;

    void add(const DrawnSymbol& symbol);
    // Waits until every symbol added is read; the message naming the first of them (in the order
    // added) that does not read back, or an empty string.
    QString verdict();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

// Around a symbol read back: more than the two modules of quiet zone a reader needs.
inline constexpr int kReadBackQuietTwips = 360;
// The image a symbol is read back from: the symbol drawn again through a page surface with its
// top-left corner at (kReadBackQuietTwips, -kReadBackQuietTwips), on white with the quiet zone
// around it, at `dotsPerInch`, each module set black as a painter without antialiasing fills it.
QImage drawnSymbolImage(const DrawnSymbol& symbol, int dotsPerInch = kCheckDotsPerInch);

// One symbol's text as read back from its image; empty when no symbol is found.
ReadSymbol readBackSymbol(
    const DrawnSymbol& symbol, const SymbolReader& reader, int dotsPerInch = kCheckDotsPerInch);

} // namespace quillet::print

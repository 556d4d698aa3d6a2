#pragma once

#include <QByteArray>

#include <functional>

class QImage;

namespace quillet {

// What a reader makes of the image of one symbol drawn alone: its text and its place in a Macro
// PDF417 sequence. The text is empty when no symbol, or more than one, is found.
struct ReadSymbol {
    QByteArray text;
    int segment = -1; // 0-based; -1 for a symbol that stands alone
    int segments = -1; // -1 for a symbol that stands alone
};

// Reads the image of one symbol drawn alone (grey, on white, with its quiet zone). The print run
// proves every symbol with one before the statement leaves the program; printing itself links no
// reader, the window and the command line pass the reading library's. It may be called from
// several threads at once.
using SymbolReader = std::function<ReadSymbol(const QImage& image)>;

} // namespace quillet

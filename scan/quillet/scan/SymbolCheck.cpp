#include "quillet/scan/SymbolCheck.h"

#include "quillet/scan/SymbolFinder.h"

namespace quillet::scan {

ReadSymbol readDrawnSymbol(const QImage& image)
{
    const std::vector<FoundSymbol> found = decodeWholePage(image);
    ReadSymbol read;
    if (found.size() != 1)
        return read;
    read.text = found.front().bytes;
    read.segment = found.front().sequenceIndex;
    read.segments = found.front().sequenceCount;
    return read;
}

} // namespace quillet::scan

#include "pdf417/Pdf417.h"

#include "Encoder.h"
#include "PatternTable.h"

namespace quillet::pdf417 {

namespace {

// The longest codeword sequence before padding (length descriptor, latch and data) that leaves
// room for the error correction: count + 64 must not exceed 927.
constexpr std::size_t kMaxCodewordsWithErrorCorrection = 927;

// Element widths in modules, bar first.
constexpr int kStartWidths[] = { 8, 1, 1, 1, 1, 1, 1, 3 };
constexpr int kStopWidths[] = { 7, 1, 1, 3, 1, 1, 1, 2, 1 };

template <std::size_t N> int putElements(ModuleRow& row, int at, const int (&widths)[N])
{
    bool bar = true;
    for (int width : widths) {
        for (int i = 0; i < width; ++i)
            row[at++] = bar;
        bar = !bar;
    }
    return at;
}

int putCharacter(ModuleRow& row, int at, int cluster, int codeword)
{
    const std::uint32_t bits = detail::kSymbolCharacters[cluster][codeword];
    for (int bit = 16; bit >= 0; --bit)
        row[at++] = (bits >> bit & 1u) != 0;
    return at;
}

Symbol refuse(Status status)
{
    Symbol symbol;
    symbol.status = status;
    return symbol;
}

// Rounds num / den to the nearest integer, halves upwards; den > 0.
std::int64_t roundedQuotient(std::int64_t num, std::int64_t den)
{
    const std::int64_t twice = 2 * num + den;
    const std::int64_t q = twice / (2 * den);
    return (twice % (2 * den) < 0) ? q - 1 : q;
}

// A number written in base 900 after a leading digit 1, as the macro control block carries its
// numeric fields (the 1 keeps leading zeros).
std::vector<int> macroNumber(std::int64_t value, int digits)
{
    std::int64_t n = 1;
    for (int i = 0; i < digits; ++i)
        n *= 10;
    n += value;
    std::vector<int> out;
    while (n > 0) {
        out.insert(out.begin(), static_cast<int>(n % 900));
        n /= 900;
    }
    return out;
}

std::vector<int> macroControlBlock(const MacroSegment& segment)
{
    std::vector<int> block { 928 };
    const std::vector<int> index = macroNumber(segment.index, 5);
    // Two codewords always: 100000..199998 is at least 111 * 900.
    block.insert(block.end(), index.begin(), index.end());
    block.push_back(segment.fileId);
    block.push_back(923);
    block.push_back(1); // the segment count field
    int digits = 1;
    for (int c = segment.count; c >= 10; c /= 10)
        ++digits;
    const std::vector<int> count = macroNumber(segment.count, digits);
    block.insert(block.end(), count.begin(), count.end());
    if (segment.index == segment.count - 1)
        block.push_back(922);
    return block;
}

Symbol encodeWith(std::span<const std::uint8_t> data, const std::vector<int>& trailer)
{
    if (data.size() > kMaxInputBytes)
        return refuse(Status::InputTooLong);

    Symbol symbol;
    std::vector<int>& cw = symbol.codewords;
    cw.reserve(930);
    cw.push_back(0); // the length descriptor, set once the padding is known
    detail::compactBytes(data, cw);
    if (cw.size() + trailer.size() + kErrorCorrectionCodewords > kMaxCodewordsWithErrorCorrection)
        return refuse(Status::NoRoomForErrorCorrection);

    // The pads go between the data and the control block, which must end the data codewords.
    while ((cw.size() + trailer.size() + kErrorCorrectionCodewords) % kDataColumns != 0)
        cw.push_back(detail::kPad);
    cw.insert(cw.end(), trailer.begin(), trailer.end());
    // The length descriptor counts itself, the latch, the data and the pads.
    cw[0] = static_cast<int>(cw.size());
    const std::vector<int> ec = detail::errorCorrectionCodewords(cw, kErrorCorrectionLevel);
    cw.insert(cw.end(), ec.begin(), ec.end());
    if (cw.size() % kDataColumns != 0)
        return refuse(Status::NotWholeRows);

    symbol.rows = static_cast<int>(cw.size()) / kDataColumns;
    symbol.modules.resize(static_cast<std::size_t>(symbol.rows));
    for (int r = 0; r < symbol.rows; ++r) {
        // Rows cycle through the clusters 0, 3, 6; a row's indicators and data share its cluster.
        const int cluster = r % 3;
        const detail::RowIndicators indicators = detail::rowIndicators(r, symbol.rows);
        ModuleRow& row = symbol.modules[static_cast<std::size_t>(r)];
        int at = putElements(row, 0, kStartWidths);
        at = putCharacter(row, at, cluster, indicators.left);
        for (int c = 0; c < kDataColumns; ++c)
            at = putCharacter(row, at, cluster, cw[static_cast<std::size_t>(r * kDataColumns + c)]);
        at = putCharacter(row, at, cluster, indicators.right);
        putElements(row, at, kStopWidths);
    }
    return symbol;
}

} // namespace

Symbol encode(std::span<const std::uint8_t> data)
{
    return encodeWith(data, {});
}

Symbol encode(std::span<const std::uint8_t> data, const MacroSegment& segment)
{
    return encodeWith(data, macroControlBlock(segment));
}

int offscreenHeight(int rows)
{
    return -kRowTwips * rows;
}

int pageHeight(int rows)
{
    // round(1.7 * h), in whole numbers: h is a multiple of 40, so 1.7 * h is exact.
    return static_cast<int>(roundedQuotient(17 * static_cast<std::int64_t>(offscreenHeight(rows)), 10));
}

Rect mapToPage(const Rect& offscreen, const Placement& placement)
{
    const auto mapX = [&](std::int64_t x) {
        return placement.x + roundedQuotient(x * kTargetWidthTwips, kSourceWidthTwips);
    };
    // round(1.7 * h) / h with h = -40 * rows: 17 / 10 whatever the row count.
    const auto mapY = [&](std::int64_t y) { return placement.y + roundedQuotient(y * 17, 10); };
    const std::int64_t left = mapX(offscreen.left);
    const std::int64_t right = mapX(static_cast<std::int64_t>(offscreen.left) + offscreen.width);
    const std::int64_t top = mapY(offscreen.top);
    const std::int64_t bottom = mapY(static_cast<std::int64_t>(offscreen.top) - offscreen.height);
    return Rect { static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
        static_cast<int>(top - bottom) };
}

std::vector<Rect> offscreenRectangles(const Symbol& symbol)
{
    std::vector<Rect> rects;
    if (symbol.status != Status::Ok)
        return rects;
    // Every row has the same number of bars: 4 in the start pattern, 4 in each of the 17
    // characters, 5 in the stop pattern; a character always ends with a space, so none merge.
    rects.reserve(static_cast<std::size_t>(symbol.rows) * (4 + 4 * (kDataColumns + 2) + 5));
    for (int r = 0; r < symbol.rows; ++r) {
        const ModuleRow& row = symbol.modules[static_cast<std::size_t>(r)];
        for (int m = 0; m < kModulesPerRow;) {
            if (!row[m]) {
                ++m;
                continue;
            }
            const int start = m;
            while (m < kModulesPerRow && row[m])
                ++m;
            // A dark run is drawn 1 twip narrower than it is; the light run after it makes up.
            rects.push_back(
                Rect { start * kModuleTwips, -r * kRowTwips, (m - start) * kModuleTwips - 1, kRowTwips });
        }
    }
    return rects;
}

} // namespace quillet::pdf417

/*
 * Test helpers for the PDF417 encoder. Seeded generators make reproducible payloads, and
 * renderModules paints a symbol's dark modules into a white 8-bit image that decode hands to the
 * whole-page scanner. readRows checks every row's start and stop patterns and maps each 17-module
 * character back to a codeword through per-cluster reverse tables.
 */
#include "SymbolSupport.h"

#include "PatternTable.h"

#include "quillet/scan/SymbolFinder.h"

#include <QImage>

#include <random>
#include <unordered_map>

namespace quillet::pdf417::test {

QByteArray randomBytes(int length, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray out(length, '\0');
    for (char& c : out)
        c = static_cast<char>(generator() & 0xff);
    return out;
}

QByteArray base64Text(int length, unsigned seed)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 generator(seed);
    QByteArray out(length, '\0');
    for (char& c : out)
        c = alphabet[generator() % 64];
    return out;
}

Image renderModules(const Symbol& symbol, int pixelsPerModule, int rowModules, int quietModules)
{
    Image image;
    image.width = (kModulesPerRow + 2 * quietModules) * pixelsPerModule;
    // Example: 10 rows, rowModules 3, quietModules 2, pixelsPerModule 2 gives (30 + 4) × 2 = 68
    // pixels.
    image.height = (symbol.rows * rowModules + 2 * quietModules) * pixelsPerModule;
    // Starts all white, so quiet zone and light modules need no drawing.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 255);
    const int rowPixels = rowModules * pixelsPerModule;
    for (int r = 0; r < symbol.rows; ++r) {
        for (int m = 0; m < kModulesPerRow; ++m) {
            if (!symbol.modules[static_cast<std::size_t>(r)][static_cast<std::size_t>(m)])
                continue;
            const int x0 = (quietModules + m) * pixelsPerModule;
            // Row r begins r × rowPixels below the top quiet zone.
            const int y0 = quietModules * pixelsPerModule + r * rowPixels;
            for (int y = y0; y < y0 + rowPixels; ++y)
                for (int x = x0; x < x0 + pixelsPerModule; ++x)
                    image.at(x, y) = 0;
        }
    }
    return image;
}

Decoded decode(const Image& image)
{
    // Wraps the buffer with a stride of width, one byte per pixel, so image must outlive view.
    const QImage view(image.pixels.data(), image.width, image.height, image.width, QImage::Format_Grayscale8);
    const std::vector<scan::FoundSymbol> found = scan::decodeWholePage(view);
    Decoded decoded;
    // With no symbol found, valid stays false and segment and segments stay -1.
    if (found.empty())
        return decoded;
    // Only the first symbol found is reported.
    decoded.valid = true;
    decoded.bytes = found.front().bytes;
    decoded.ecLevel = found.front().errorCorrection;
    decoded.segment = found.front().sequenceIndex;
    decoded.segments = found.front().sequenceCount;
    decoded.fileId = QString::fromLatin1(found.front().sequenceId);
    return decoded;
}

namespace {

// Reads `count` modules from `at` as an integer, leftmost module in the highest bit.
std::uint32_t bitsAt(const ModuleRow& row, int at, int count)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < count; ++i)
        bits = bits << 1 | (row[static_cast<std::size_t>(at + i)] ? 1u : 0u);
    return bits;
}

} // namespace

std::optional<std::vector<ReadRow>> readRows(const Symbol& symbol)
{
    // Start 8 1 1 1 1 1 1 3 and stop 7 1 1 3 1 1 1 2 1, bar first.
    constexpr std::uint32_t start = 0b11111111'0'1'0'1'0'1'000;
    constexpr std::uint32_t stop = 0b1111111'0'1'000'1'0'1'00'1;
    // Inverts the pattern tables per cluster, mapping pattern bits to their codeword.
    std::unordered_map<std::uint32_t, int> codewordOf[3];
    for (int cluster = 0; cluster < 3; ++cluster)
        for (int cw = 0; cw < 929; ++cw)
            codewordOf[cluster][detail::kSymbolCharacters[cluster][cw]] = cw;

    std::vector<ReadRow> rows;
    for (int r = 0; r < symbol.rows; ++r) {
        const ModuleRow& row = symbol.modules[static_cast<std::size_t>(r)];
        // The start pattern fills modules 0–16 and the stop pattern the last 18.
        if (bitsAt(row, 0, 17) != start || bitsAt(row, kModulesPerRow - 18, 18) != stop)
            return std::nullopt;
        std::vector<int> characters;
        // Character c starts at 17 × (c + 1), so the left indicator sits at 17.
        for (int c = 0; c < kDataColumns + 2; ++c) {
            // Row r uses cluster r % 3; rows 0, 3 and 6 share cluster 0.
            const auto& table = codewordOf[r % 3];
            const auto found = table.find(bitsAt(row, 17 * (c + 1), 17));
            if (found == table.end())
                return std::nullopt;
            characters.push_back(found->second);
        }
        // The outer characters are the indicators; only those between them are data codewords.
        rows.push_back({ characters.front(), characters.back(),
            std::vector<int>(characters.begin() + 1, characters.end() - 1) });
    }
    return rows;
}

} // namespace quillet::pdf417::test

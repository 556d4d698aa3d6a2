#pragma once

// Test support for the PDF417 encoder: payloads, rendering to an 8-bit image, reading an image
// back with zxing-cpp (an independent decoder) and reading the codewords back from the modules.

#include "pdf417/Pdf417.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillet::pdf417::test {

inline std::span<const std::uint8_t> bytesOf(const QByteArray& data)
{
    return { reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()) };
}

// Reproducible payloads: arbitrary bytes, and text that looks like a sealed block (Base64).
QByteArray randomBytes(int length, unsigned seed = 417);
QByteArray base64Text(int length, unsigned seed = 417);

// An 8-bit greyscale image, white = 255, row after row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Draws the module rows: `pixelsPerModule` pixels per module, rows `rowModules` modules high,
// with a quiet zone of `quietModules` modules all round.
Image renderModules(const Symbol& symbol, int pixelsPerModule = 2, int rowModules = 3, int quietModules = 2);

struct Decoded {
    bool valid = false;
    QByteArray bytes;
    QString ecLevel;
    int segment = -1; // the place in a Macro PDF417 sequence; -1 outside one
    int segments = -1;
    QString fileId;
};
// Reads a PDF417 symbol from the image with zxing-cpp.
Decoded decode(const Image& image);

// Reads the codewords back from the modules: each row must be start pattern, left indicator,
// 15 characters, right indicator, stop pattern, every character in the row's cluster. Returns
// nothing when a row does not read.
struct ReadRow {
    int leftIndicator = -1;
    int rightIndicator = -1;
    std::vector<int> codewords;
};
std::optional<std::vector<ReadRow>> readRows(const Symbol& symbol);

} // namespace quillet::pdf417::test

#pragma once

// Reading a PDF417 symbol from the grey levels of a scan, where modules are too narrow (1.3 pixels
// and up), too blurred or too turned for a reader that binarises the page first. The symbol is
// found from a hint of where its start pattern stands; the start and stop patterns are located on
// every pixel line with sub-pixel edges, each row is followed from its left edge to its right one
// (so a turn, a quadrilateral of a photo and a fold are followed row by row), the row's pixel lines
// are averaged, and each codeword is decided against its cluster's 929 patterns by correlation on
// the grey profile. Reed–Solomon then corrects errors and erasures (the codewords decided with the
// lowest confidence). Plain C++, no Qt; any symbol of the standard reads, not only ours.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quillet::pdf417 {

// An 8-bit grey image: `height` lines of `width` pixels, `stride` bytes from one line to the next.
struct GreyView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// Where a symbol's left edge was seen: the edge's x on some pixel lines (top to bottom), the module
// width the start pattern showed, and whether the symbol stands upside down (its stop pattern
// seen from the left).
struct EdgePoint {
    double x = 0;
    double y = 0;
};
struct SymbolHint {
    std::vector<EdgePoint> edge;
    double module = 0;
    bool upsideDown = false;
};

struct GreyDecodeOptions {
    // Whether decoded bytes are what they should be (a sealed text that unseals). Given, the error
    // correction may use every error-correction codeword (2 × errors + erasures up to their
    // number); not given, four are kept back to check the correction by.
    std::function<bool(const std::vector<std::uint8_t>&)> accept;
    // The work allowed, in samples of the image read; the decoder gives up beyond it.
    double sampleBudget = 3e7;
};

struct GreyDecoded {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    int rows = 0;
    int columns = 0;
    int errorCorrectionLevel = -1;
    // The symbol's corners in the image: top left, top right, bottom right, bottom left (as read).
    EdgePoint corners[4];
    int erasures = 0; // codewords erased for the correction that succeeded
    int errors = 0; // codewords corrected besides
    // Macro PDF417: segment index (-1 when the symbol is not part of a sequence), the segment count
    // (0 when not given) and the file id as the decimal digits of its codewords, three each.
    int segmentIndex = -1;
    int segmentCount = 0;
    std::string fileId;
};

[[nodiscard]] GreyDecoded decodeGrey(
    const GreyView& image, const SymbolHint& hint, const GreyDecodeOptions& options = {});

// How well a start pattern whose bar begins near x on pixel line y, `module` pixels a module,
// shows in the grey levels (a correlation, 1 at best) at any blur; `x` is moved to the best edge
// within a module either way, to a fraction of a pixel.
[[nodiscard]] double startPatternScore(const GreyView& image, double& x, double y, double module);

// ---- The steps, for their tests and for readers of codewords from elsewhere --------------------

// Reed–Solomon over GF(929) of a whole symbol's codewords (data then `ecCount` error-correction
// codewords), in place. `erasures` are positions whose values are not known. Succeeds when
// 2 × errors + erasures ≤ ecCount − reserve and the result checks; returns the number of codewords
// changed, or -1 (the codewords are then left as they were). More erasures than ecCount − reserve
// fail at once.
int correctCodewords(
    std::vector<int>& codewords, int ecCount, std::span<const int> erasures, int reserve = 0);

// The bytes a symbol's data codewords carry (from the length descriptor on; byte, text and numeric
// compaction, Macro PDF417 control block). False for codewords that no encoder makes.
struct MacroInfo {
    int segmentIndex = -1;
    int segmentCount = 0;
    std::string fileId;
};
bool decodeData(std::span<const int> dataCodewords, std::vector<std::uint8_t>& bytes, MacroInfo& macro);

} // namespace quillet::pdf417

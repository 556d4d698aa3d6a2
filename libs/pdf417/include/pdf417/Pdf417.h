#pragma once

// The PDF417 encoder of the printed statement. Every section's sealed text becomes one symbol of
// fixed shape: byte compaction for the whole input, 15 data columns, error-correction level 5
// (64 codewords), as many rows as the data need. Plain C++, no Qt; the C export that draws a
// symbol lives in PrintPdf417.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillet::pdf417 {

inline constexpr int kDataColumns = 15;
inline constexpr int kErrorCorrectionLevel = 5;
inline constexpr int kErrorCorrectionCodewords = 64;
// The longest input accepted: a six-block sealed text (1024 characters) with room to spare. It
// can give a 62-row symbol of 930 codewords, two more than ISO/IEC 15438 allows; common readers
// (zxing-cpp among them) read such symbols all the same.
inline constexpr std::size_t kMaxInputBytes = 1032;
// Start (17), left row indicator (17), 15 data characters (17 each), right row indicator (17),
// stop (18).
inline constexpr int kModulesPerRow = 324;

// The status values are those that printPDF4172 returns, so they are fixed.
enum class Status : int {
    Ok = 0,
    // More than kMaxInputBytes bytes.
    InputTooLong = 1,
    // The length descriptor, latch and data codewords plus the 64 error-correction codewords
    // exceed 927. Cannot happen within kMaxInputBytes (at most 862 + 64); checked all the same.
    NoRoomForErrorCorrection = 2,
    // The codewords do not fill whole rows. The padding rules this out; checked all the same.
    NotWholeRows = 3,
};

// One row of modules, left to right; true is a dark module (a bar).
using ModuleRow = std::array<bool, kModulesPerRow>;

struct Symbol {
    Status status = Status::Ok;
    // The whole codeword sequence in reading order: the symbol length descriptor, the latch
    // (901 or 924), the data, the pads (900) and the 64 error-correction codewords.
    // Empty unless status is Ok.
    std::vector<int> codewords;
    int rows = 0; // codewords.size() / kDataColumns
    std::vector<ModuleRow> modules; // one ModuleRow per row, top row first
};

// One symbol of a Macro PDF417 sequence: data too long for one symbol spread over several, each
// marked with its place so that a reader can join them in order.
struct MacroSegment {
    int index = 0; // 0-based, at most 99998
    int count = 1; // symbols in the sequence
    int fileId = 0; // the same in every symbol of the sequence, 0..899 (one codeword)
};

// Encodes the bytes as one symbol. Bad input is refused at once with the status and an empty
// symbol. An empty input gives a valid symbol that carries no bytes.
[[nodiscard]] Symbol encode(std::span<const std::uint8_t> data);

// The same as one segment of a sequence: after the data and the pads comes the macro control
// block: 928, the segment index (two codewords, base 900 of 100000 + index), the file id, the
// optional segment count field (923, 1, then base 900 of the count written after a digit 1), and
// on the last segment the terminator 922. The control block counts towards the symbol's size.
[[nodiscard]] Symbol encode(std::span<const std::uint8_t> data, const MacroSegment& segment);

// ---------------------------------------------------------------------------------------------
// Drawing geometry, in twips. The symbol is laid out first in an off-screen area: a module is
// kModuleTwips wide, a row kRowTwips high, rows are stacked from y 0 downwards (y is negative
// downwards, as on the page). The off-screen region kSourceWidthTwips wide and h = -kRowTwips *
// rows high is then stretched onto the page: kTargetWidthTwips wide and round(1.7 * h) high,
// top-left corner at the symbol's position.

inline constexpr int kModuleTwips = 8;
inline constexpr int kRowTwips = 40;
inline constexpr int kSourceWidthTwips = 2600;
inline constexpr int kTargetWidthTwips = 3639;

// A rectangle in twips with y negative downwards: it covers x from left to left + width and y
// from top down to top - height. width and height are never negative.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where the symbol goes on the page: its top-left corner.
struct Placement {
    int x = 0;
    int y = 0;
};

// Negative height of the rows in the off-screen layout: -kRowTwips * rows.
[[nodiscard]] int offscreenHeight(int rows);
// Negative height of the symbol on the page: round(1.7 * offscreenHeight(rows)).
[[nodiscard]] int pageHeight(int rows);

// Maps a rectangle of the off-screen layout onto the page: x scaled by 3639 / 2600, y by
// round(1.7 * h) / h, which is exactly 17 / 10 for every symbol (h is a multiple of 40). Both
// edges of the rectangle are mapped (not its size), each rounded to the nearest twip, so
// rectangles that touch in the off-screen layout touch on the page as well: no overlap, no gap.
[[nodiscard]] Rect mapToPage(const Rect& offscreen, const Placement& placement);

// The dark rectangles of the symbol in the off-screen layout, row by row, left to right: one per
// run of dark modules, 1 twip narrower than the run (the light run after it is 1 twip wider, so
// every row keeps its width). Empty unless symbol.status is Ok.
[[nodiscard]] std::vector<Rect> offscreenRectangles(const Symbol& symbol);

} // namespace quillet::pdf417

#pragma once

// The encoder's inner steps, visible to the library's own tests but not part of its interface.

#include "pdf417/Pdf417.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quillet::pdf417::detail {

inline constexpr int kPrime = 929; // codeword arithmetic is modulo 929
inline constexpr int kLatchByte = 901;
inline constexpr int kLatchByteSix = 924;
inline constexpr int kPad = 900;

// Byte compaction of the whole input: the latch (924 when the length is a multiple of 6, else
// 901), then 5 codewords for each complete group of 6 bytes and one codeword for each of the
// last 1..5 bytes.
void compactBytes(std::span<const std::uint8_t> data, std::vector<int>& out);

// The 2^(level + 1) Reed-Solomon error-correction codewords of `data` (the length descriptor,
// latch, data and pads), in the order they follow the data in the symbol.
[[nodiscard]] std::vector<int> errorCorrectionCodewords(std::span<const int> data, int level);

// The left and right row indicators of row `row` (0-based) of a symbol of `rows` rows: together
// three consecutive rows carry the row count, the column count and the error-correction level,
// and each row its row group.
struct RowIndicators {
    int left;
    int right;
};
[[nodiscard]] RowIndicators rowIndicators(int row, int rows);

} // namespace quillet::pdf417::detail

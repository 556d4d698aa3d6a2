#pragma once

#include <cstdint>

namespace quillet::pdf417::detail {

// The PDF417 symbol characters: for each of the clusters 0, 3 and 6 (index 0, 1, 2) and each
// codeword value 0..928, the 17 modules of the character as a 17-bit integer, bit 16 being the
// leftmost module and 1 a bar. Every character has four bars and four spaces and starts with a bar.
extern const std::uint32_t kSymbolCharacters[3][929];

} // namespace quillet::pdf417::detail

/*
 * Encodes bytes as standard Base64 with "=" padding and decodes such text back. Both directions
 * use a 256-entry table built at compile time: each alphabet character maps to its 6-bit value,
 * "=" to a pad marker and every other byte to a bad marker. Decoding works through groups of four
 * characters and stops at the first bad character, returning the bytes decoded so far with the bad
 * flag set. Allocation failures are caught: encoding then returns an empty text, decoding an empty
 * result marked bad.
 */
#include "pack/Pack.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillet::pack {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kBad = -1;
constexpr int kPad = -2;

constexpr std::array<int, 256> makeValues()
{
    std::array<int, 256> values {};
    values.fill(kBad);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    values['='] = kPad;
    return values;
}

constexpr std::array<int, 256> kValues = makeValues();

} // namespace

std::string base64Encode(std::string_view bytes) noexcept
try {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 3; p += 3, left -= 3) {
        // Three bytes form 24 bits, written as four 6-bit characters from the top down; for
        // example "Man" is 0x4D616E, giving 19, 22, 5, 46, which is "TWFu".
        const std::uint32_t v = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        text += kAlphabet[v >> 18];
        text += kAlphabet[v >> 12 & 63];
        text += kAlphabet[v >> 6 & 63];
        text += kAlphabet[v & 63];
    }
    if (left > 0) {
        // One leftover byte gives two characters and "==", two give three and "="; for example "M"
        // is 0x4D0000, giving "TQ==".
        const std::uint32_t v = std::uint32_t(p[0]) << 16 | (left == 2 ? std::uint32_t(p[1]) << 8 : 0);
        text += kAlphabet[v >> 18];
        text += kAlphabet[v >> 12 & 63];
        text += left == 2 ? kAlphabet[v >> 6 & 63] : '=';
        text += '=';
    }
    return text;
} catch (...) {
    return {};
}

Base64Result base64Decode(std::string_view text) noexcept
try {
    Base64Result result;
    result.bytes.reserve(text.size() / 4 * 3 + 2);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        // A last group shorter than four characters (text without padding) is treated as if the
        // missing characters were pads.
        const std::size_t count = std::min<std::size_t>(4, text.size() - at);
        int value[4] = { 0, 0, 0, 0 };
        bool present[4] = { false, false, false, false }; // there and not "="
        for (std::size_t i = 0; i < count; ++i) {
            const int v = kValues[static_cast<unsigned char>(text[at + i])];
            if (v == kBad) {
                result.bad = true;
                return result;
            }
            present[i] = v != kPad;
            value[i] = v == kPad ? 0 : v;
        }
        // Byte k is completed by character k + 1.
        if (present[1])
            result.bytes += static_cast<char>(value[0] << 2 | value[1] >> 4);
        if (present[2])
            result.bytes += static_cast<char>((value[1] & 15) << 4 | value[2] >> 2);
        if (present[3])
            result.bytes += static_cast<char>((value[2] & 3) << 6 | value[3]);
    }
    return result;
} catch (...) {
    return { {}, true };
}

} // namespace quillet::pack

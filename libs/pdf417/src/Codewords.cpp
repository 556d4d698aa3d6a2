#include "Encoder.h"

#include <array>
#include <cassert>

namespace quillet::pdf417::detail {

void compactBytes(std::span<const std::uint8_t> data, std::vector<int>& out)
{
    // A reader tells a final partial group from a full one only by the latch, so a length that
    // is a multiple of 6 must use 924 and any other length 901 with the tail as single bytes.
    const std::size_t fullGroups = data.size() / 6;
    out.push_back(data.size() % 6 == 0 ? kLatchByteSix : kLatchByte);
    for (std::size_t group = 0; group < fullGroups; ++group) {
        // Six bytes read as a base-256 number are written as five base-900 digits
        // (256^6 < 900^5), most significant first.
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 6; ++i)
            value = value << 8 | data[group * 6 + i];
        std::array<int, 5> digits {};
        for (int i = 4; i >= 0; --i) {
            digits[i] = static_cast<int>(value % 900);
            value /= 900;
        }
        out.insert(out.end(), digits.begin(), digits.end());
    }
    for (std::size_t i = fullGroups * 6; i < data.size(); ++i)
        out.push_back(data[i]);
}

namespace {

// Coefficients a_0 .. a_(k-1) of g(x) = (x - 3)(x - 3^2)...(x - 3^k) = x^k + a_(k-1) x^(k-1) + ... + a_0.
std::vector<int> generatorCoefficients(int count)
{
    std::vector<int> g { 1 }; // g[i] is the coefficient of x^i; leading 1 kept at the top
    int root = 1;
    for (int i = 0; i < count; ++i) {
        root = root * 3 % kPrime;
        // Multiply by (x - root).
        std::vector<int> next(g.size() + 1, 0);
        for (std::size_t j = 0; j < g.size(); ++j) {
            next[j + 1] = (next[j + 1] + g[j]) % kPrime;
            next[j] = (next[j] + (kPrime - root) * g[j]) % kPrime;
        }
        g = std::move(next);
    }
    g.pop_back(); // drop the leading 1
    return g;
}

} // namespace

std::vector<int> errorCorrectionCodewords(std::span<const int> data, int level)
{
    assert(level >= 0 && level <= 8);
    const int count = 2 << level;
    static const std::vector<int> levelFive = generatorCoefficients(kErrorCorrectionCodewords);
    const std::vector<int> computed
        = level == kErrorCorrectionLevel ? std::vector<int> {} : generatorCoefficients(count);
    const std::vector<int>& a = level == kErrorCorrectionLevel ? levelFive : computed;

    // Division of d(x) * x^k by g(x) in a shift register: reg holds the remainder, reg[k-1] the
    // highest power. Each step shifts the register up and subtracts feedback * g; the
    // subtraction is written as adding 929^2 - feedback * a_j so that nothing goes negative.
    // Only the feedback is reduced on the way: a register cell is shifted out after at most k
    // steps, so it collects at most k terms below 929^2 (64 x 863041 fits in 32 bits easily,
    // 512 x 863041 as well) and is reduced once at the end.
    constexpr std::uint32_t square = kPrime * kPrime;
    const std::size_t k = static_cast<std::size_t>(count);
    std::vector<std::uint32_t> reg(k, 0), next(k, 0);
    std::vector<std::uint32_t> coefficient(a.begin(), a.end());
    for (int d : data) {
        const std::uint32_t feedback = (static_cast<std::uint32_t>(d) + reg[k - 1]) % kPrime;
        next[0] = square - feedback * coefficient[0];
        for (std::size_t j = 1; j < k; ++j)
            next[j] = reg[j - 1] + square - feedback * coefficient[j];
        reg.swap(next);
    }
    // The codewords are the complements of the remainder, highest power first, so that the whole
    // sequence is a multiple of g(x).
    std::vector<int> ec(k);
    for (std::size_t j = 0; j < k; ++j)
        ec[k - 1 - j] = static_cast<int>((kPrime - reg[j] % kPrime) % kPrime);
    return ec;
}

RowIndicators rowIndicators(int row, int rows)
{
    const int group = 30 * (row / 3);
    const int rowCount = (rows - 1) / 3;
    const int columnCount = kDataColumns - 1;
    const int levelAndRows = 3 * kErrorCorrectionLevel + (rows - 1) % 3;
    switch (row % 3) {
    case 0:
        return { group + rowCount, group + columnCount };
    case 1:
        return { group + levelAndRows, group + rowCount };
    default:
        return { group + columnCount, group + levelAndRows };
    }
}

} // namespace quillet::pdf417::detail

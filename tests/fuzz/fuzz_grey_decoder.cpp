// The grey-level PDF417 reader on what a hostile print or scan can give it: any grey image with any
// hint, a real symbol drawn and then scribbled over (random pixels rarely make a symbol, so the
// deeper steps are reached through one), and any codewords to correct and turn into bytes.
//   build-fuzz/tests/fuzz/fuzz_grey_decoder -max_total_time=600 -max_len=20000 corpus-grey/
#include "pdf417/GreyDecoder.h"
#include "pdf417/Pdf417.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace quillet::pdf417;

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::size_t left() const { return size - at; }
};

// Codewords from the input, two bytes each; the first says how many are error correction.
void fuzzCodewords(Reader& in)
{
    const int ecCount = 2 << (in.byte() % 9);
    std::vector<int> codewords;
    while (in.left() >= 2 && codewords.size() < 1000)
        codewords.push_back((in.byte() << 8 | in.byte()) % 929);
    std::vector<int> erasures;
    for (std::size_t i = 0; i < codewords.size() && erasures.size() < 70; i += 1 + codewords[i] % 23)
        erasures.push_back(int(i));
    std::vector<int> corrected = codewords;
    const int changed = correctCodewords(corrected, ecCount, erasures, codewords.size() % 5);
    if (changed < 0 && corrected != codewords)
        std::abort(); // a failed correction leaves the codewords as they were
    std::vector<std::uint8_t> bytes;
    MacroInfo macro;
    if (!codewords.empty())
        codewords[0] = int(codewords.size());
    (void)decodeData(codewords, bytes, macro);
}

// A symbol of the input's bytes drawn upright, then pixels overwritten by the rest of the input.
void fuzzDrawnSymbol(Reader& in)
{
    const int module = 1 + in.byte() % 3;
    const int rowHeight = module * (1 + in.byte() % 6);
    const std::size_t length = std::min<std::size_t>(in.byte(), in.left());
    const Symbol symbol = encode(std::span<const std::uint8_t>(in.data + in.at, length));
    in.at += length;
    if (symbol.status != Status::Ok)
        return;
    const int quiet = 4 * module;
    const int width = kModulesPerRow * module + 2 * quiet;
    const int height = symbol.rows * rowHeight + 2 * quiet;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), 255);
    for (int r = 0; r < symbol.rows; ++r)
        for (int m = 0; m < kModulesPerRow; ++m)
            if (symbol.modules[std::size_t(r)][std::size_t(m)])
                for (int y = quiet + r * rowHeight; y < quiet + (r + 1) * rowHeight; ++y)
                    std::fill_n(pixels.begin() + std::ptrdiff_t(y * width + quiet + m * module), module, 0);
    while (in.left() >= 3) {
        const std::size_t at = (std::size_t(in.byte()) << 8 | in.byte()) * 7 % pixels.size();
        pixels[at] = in.byte();
    }
    SymbolHint hint;
    hint.module = module;
    for (int r = 0; r < symbol.rows; ++r)
        hint.edge.push_back({ double(quiet), quiet + (r + 0.5) * rowHeight });
    (void)decodeGrey({ pixels.data(), width, height, width }, hint);
}

// Any image, any hint.
void fuzzImage(Reader& in)
{
    const int width = 8 + in.byte() % 200;
    SymbolHint hint;
    hint.module = 0.5 + in.byte() / 16.0;
    hint.upsideDown = in.byte() & 1;
    const int points = in.byte() % 8;
    for (int i = 0; i < points; ++i)
        hint.edge.push_back({ double(in.byte()) - 20, double(in.byte()) * 2 - 20 });
    const int height = int(std::max<std::size_t>(8, in.left() / std::size_t(width)));
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), 255);
    std::copy_n(in.data + in.at, std::min(in.left(), pixels.size()), pixels.begin());
    (void)decodeGrey(
        { pixels.data(), width, height, width }, hint, { .accept = nullptr, .sampleBudget = 2e6 });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in { data, size };
    switch (in.byte() % 3) {
    case 0:
        fuzzCodewords(in);
        break;
    case 1:
        fuzzDrawnSymbol(in);
        break;
    default:
        fuzzImage(in);
    }
    return 0;
}

// Encoding a sealed section line as PDF417: this library side by side with libzint, on the same
// input and the same symbol parameters (15 data columns, error-correction level 5).
//
// The sealed text is Base64, so zint (which chooses compaction modes by content even in
// DATA_MODE) mixes text and byte compaction and fits 1024 characters into 61 rows, where our
// byte-only compaction needs 62. For a like-for-like comparison the binary pair uses 1018 bytes,
// the most that fits 15 columns within 928 codewords, where both produce the same symbol.

#include "pdf417/Pdf417.h"
#include "pdf417/PrintPdf417.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <random>
#include <string>

namespace {

std::string sealedText(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 generator(417);
    std::string text(static_cast<std::size_t>(length), ' ');
    for (char& c : text)
        c = alphabet[generator() % 64];
    return text;
}

std::string binaryBytes(int length)
{
    std::mt19937 generator(417);
    std::string bytes(static_cast<std::size_t>(length), ' ');
    for (char& c : bytes)
        c = static_cast<char>(0x80 | (generator() & 0x7f)); // 0x80..0xFF: zint keeps byte compaction
    return bytes;
}

std::span<const std::uint8_t> bytesOf(const std::string& s)
{
    return { reinterpret_cast<const std::uint8_t*>(s.data()), s.size() };
}

void encodeWithQuillet(benchmark::State& state, const std::string& input)
{
    int rows = 0;
    for (auto _ : state) {
        const quillet::pdf417::Symbol symbol = quillet::pdf417::encode(bytesOf(input));
        if (symbol.status != quillet::pdf417::Status::Ok) {
            state.SkipWithError("refused");
            return;
        }
        rows = symbol.rows;
        benchmark::DoNotOptimize(symbol.modules.data());
    }
    state.counters["rows"] = rows;
    state.counters["columns"] = quillet::pdf417::kDataColumns;
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}

void encodeWithZint(benchmark::State& state, const std::string& input)
{
    int rows = 0, width = 0;
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_PDF417;
        symbol->option_1 = 5; // error-correction level
        symbol->option_2 = 15; // data columns
        symbol->input_mode = DATA_MODE;
        const int result = ZBarcode_Encode(
            symbol, reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size()));
        if (result >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            ZBarcode_Delete(symbol);
            return;
        }
        rows = symbol->rows;
        width = symbol->width;
        benchmark::DoNotOptimize(symbol->encoded_data);
        ZBarcode_Delete(symbol);
    }
    state.counters["rows"] = rows;
    // Row width = 17 x (columns + 4) + 1 modules.
    state.counters["columns"] = (width - 1) / 17 - 4;
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}

// The whole printing path: encode, lay out the dark runs and map them onto the page.
void printWithQuillet(benchmark::State& state, const std::string& input)
{
    long long filled = 0;
    const Pdf417Surface surface { &filled,
        [](void* context, int, int, int, int) { ++*static_cast<long long*>(context); } };
    for (auto _ : state) {
        const int h = printPDF4172(reinterpret_cast<const unsigned char*>(input.data()),
            static_cast<int>(input.size()), &surface, 3500, -1000);
        benchmark::DoNotOptimize(h);
    }
    state.counters["rects"]
        = benchmark::Counter(static_cast<double>(filled), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}

const std::string kSealed1024 = sealedText(1024);
const std::string kBinary1018 = binaryBytes(1018);

} // namespace

BENCHMARK_CAPTURE(encodeWithQuillet, sealed_text_1024, kSealed1024);
BENCHMARK_CAPTURE(encodeWithZint, sealed_text_1024, kSealed1024);
BENCHMARK_CAPTURE(encodeWithQuillet, binary_1018, kBinary1018);
BENCHMARK_CAPTURE(encodeWithZint, binary_1018, kBinary1018);
BENCHMARK_CAPTURE(printWithQuillet, sealed_text_1024, kSealed1024);

BENCHMARK_MAIN();

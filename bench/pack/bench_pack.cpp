// Sealing and reading back one section line of 696 bytes (the accounts section of a
// declaration with four accounts, Cyrillic in code page 1251): the cost of one barcode when
// printing, and of one scanned symbol when reading. Keys are the development pair.
#include "pack/Pack.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

using namespace quillet::pack;

namespace {

std::string fixture(const char* relativePath)
{
    std::ifstream file(std::string(QUILLET_FIXTURES_DIR "/") + relativePath, std::ios::binary);
    std::string bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    if (bytes.empty()) {
        std::cerr << "missing fixture " << relativePath << '\n';
        std::exit(1);
    }
    return bytes;
}

const std::string& line()
{
    static const std::string bytes = fixture("pack/line.txt");
    return bytes;
}

void sealWithBuiltinKey(benchmark::State& state)
{
    for (auto _ : state) {
        SealResult sealed = seal(line());
        benchmark::DoNotOptimize(sealed);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(line().size()));
}
BENCHMARK(sealWithBuiltinKey);

void sealThroughPackData(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(packData(line().c_str()));
    state.SetBytesProcessed(state.iterations() * std::int64_t(line().size()));
}
BENCHMARK(sealThroughPackData);

void unsealWithPrivateKey(benchmark::State& state)
{
    const std::string key = fixture("keys/dev-private.key");
    const SealResult sealed = seal(line(), fixture("keys/dev-public.key"));
    if (!sealed.encrypted) {
        state.SkipWithError("the development public key did not seal");
        return;
    }
    for (auto _ : state) {
        BytesResult back = unseal(sealed.text, key);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(line().size()));
}
BENCHMARK(unsealWithPrivateKey);

// The parts of reading back, to show where the time goes.
void unsealStepBase64(benchmark::State& state)
{
    const SealResult sealed = seal(line(), fixture("keys/dev-public.key"));
    for (auto _ : state) {
        Base64Result decoded = base64Decode(sealed.text);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(unsealStepBase64);

void unsealStepGunzip(benchmark::State& state)
{
    const Bytes layer = gzip(line()).bytes;
    for (auto _ : state) {
        BytesResult back = gunzip(layer);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(unsealStepGunzip);

void sealStepGzip(benchmark::State& state)
{
    for (auto _ : state) {
        BytesResult layer = gzip(line());
        benchmark::DoNotOptimize(layer);
    }
}
BENCHMARK(sealStepGzip);

} // namespace

BENCHMARK_MAIN();

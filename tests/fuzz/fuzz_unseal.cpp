// Reading a scanned barcode back: the whole unseal with the development private key, and the
// two steps that see attacker-chosen bytes directly (decryption and decompression), since
// random input rarely gets through RSA to reach the decompressor.
#include "pack/Pack.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace quillet::pack;

namespace {

const std::string& privateKey()
{
    static const std::string key = [] {
        std::ifstream file(QUILLET_DEV_PRIVATE_KEY, std::ios::binary);
        std::string bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
        if (bytes.empty())
            std::abort();
        return bytes;
    }();
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const BytesResult line = unseal(bytes, privateKey());
    if (line.ok() && line.bytes.size() > kMaxLineSize)
        std::abort();

    const Bytes plain = rsaDecrypt(bytes, privateKey());
    if (plain.size() > size / kBlockSize * kChunkSize)
        std::abort();

    const BytesResult inflated = gunzip(bytes);
    if (inflated.ok()) {
        if (inflated.bytes.size() > kMaxLineSize)
            std::abort();
        // What reads back also seals and reads back unchanged.
        const BytesResult again = gunzip(gzip(inflated.bytes).bytes);
        if (!again.ok() || again.bytes != inflated.bytes)
            std::abort();
    }
    return 0;
}

// Decompression alone: the step that parses attacker-chosen structure once a symbol has been
// decrypted. Much faster than going through RSA each time, so it explores deeper.
#include "pack/Pack.h"

#include <cstdint>
#include <cstdlib>

using namespace quillet::pack;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const BytesResult inflated = gunzip(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!inflated.ok())
        return 0;
    if (inflated.bytes.size() > kMaxLineSize)
        std::abort();
    // What reads back also compresses and reads back unchanged.
    const BytesResult again = gunzip(gzip(inflated.bytes).bytes);
    if (!again.ok() || again.bytes != inflated.bytes)
        std::abort();
    return 0;
}

// Base64 decoding of a scanned text: any bytes at all.
#include "pack/Pack.h"

#include <cstdint>
#include <cstdlib>

using namespace quillet::pack;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Base64Result decoded = base64Decode(text);

    // Four characters give at most three bytes; a short last group at most two.
    if (decoded.bytes.size() > size / 4 * 3 + 2)
        std::abort();
    // Whatever was decoded encodes to a text that decodes back to the same bytes.
    const Base64Result again = base64Decode(base64Encode(decoded.bytes));
    if (again.bad || again.bytes != decoded.bytes)
        std::abort();
    return 0;
}

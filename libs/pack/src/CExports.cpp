#include "pack/Pack.h"
#include "pack/pack_c.h"

#include <string>

// Each thread keeps the last result of each export; the pointer handed out stays valid until
// that thread calls the same export again.

extern "C" const char* packData(const char* text)
{
    thread_local std::string sealed;
    try {
        const quillet::pack::SealResult result
            = quillet::pack::seal(text ? std::string_view(text) : std::string_view());
        sealed = result.text;
    } catch (...) {
        sealed.clear();
    }
    return sealed.c_str();
}

extern "C" const char* DePackData(const char* text, const unsigned char* privateKeyBlob, size_t keySize)
{
    thread_local std::string line;
    if (!text || !privateKeyBlob)
        return nullptr;
    try {
        quillet::pack::BytesResult result = quillet::pack::unseal(
            text, std::string_view(reinterpret_cast<const char*>(privateKeyBlob), keySize));
        if (!result.ok() || result.bytes.find('\0') != std::string::npos)
            return nullptr;
        line = std::move(result.bytes);
    } catch (...) {
        return nullptr;
    }
    return line.c_str();
}

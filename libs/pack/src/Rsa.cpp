#include "Rsa.h"

#include "pack/Pack.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace quillet::pack::rsa {

namespace {

struct CtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const noexcept { EVP_PKEY_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_PKEY_CTX, CtxDeleter>;

using BlobReader = EVP_PKEY* (*)(const unsigned char**, long);

Key readBlob(std::string_view blob, BlobReader read)
{
    if (declaredBlobSize(blob) != blob.size() || blob.size() > LONG_MAX)
        return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(blob.data());
    Key key(read(&p, static_cast<long>(blob.size())));
    // A failed read leaves its reasons in this thread's OpenSSL error queue; nobody reads them.
    ERR_clear_error();
    if (key && (!EVP_PKEY_is_a(key.get(), "RSA") || EVP_PKEY_get_size(key.get()) != int(kBlockSize)))
        key.reset();
    return key;
}

Ctx contextFor(EVP_PKEY* key, int (*init)(EVP_PKEY_CTX*))
{
    Ctx ctx(EVP_PKEY_CTX_new(key, nullptr));
    if (!ctx || init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
        ERR_clear_error();
        return nullptr;
    }
    return ctx;
}

} // namespace

std::optional<std::size_t> declaredBlobSize(std::string_view blob)
{
    // BLOBHEADER: type, version, two reserved bytes, the algorithm; RSAPUBKEY: the magic, the bit
    // length and the public exponent. Then the modulus (bit length / 8 bytes) and, in a private
    // key, two primes, two exponents and the coefficient (bit length / 16 bytes each) and the
    // private exponent (bit length / 8 bytes).
    constexpr std::size_t kHeaderSize = 20;
    constexpr unsigned char kPublicKeyBlob = 6;
    constexpr unsigned char kPrivateKeyBlob = 7;
    if (blob.size() < kHeaderSize)
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(blob[i]); };
    const std::uint32_t bits = std::uint32_t(byte(12)) | std::uint32_t(byte(13)) << 8
        | std::uint32_t(byte(14)) << 16 | std::uint32_t(byte(15)) << 24;
    if (bits == 0 || bits % 16 != 0 || bits > 16384)
        return std::nullopt;
    const std::size_t modulus = bits / 8;
    if (byte(0) == kPublicKeyBlob)
        return kHeaderSize + modulus;
    if (byte(0) == kPrivateKeyBlob)
        return kHeaderSize + 2 * modulus + 5 * (modulus / 2);
    return std::nullopt;
}

Key readPublicBlob(std::string_view blob)
{
    return readBlob(blob, b2i_PublicKey);
}

Key readPrivateBlob(std::string_view blob)
{
    return readBlob(blob, b2i_PrivateKey);
}

bool encrypt(EVP_PKEY* key, std::string_view layer, std::string& out, std::string& error)
{
    Ctx ctx = contextFor(key, EVP_PKEY_encrypt_init);
    if (!ctx) {
        error = "the public key cannot be used for encryption";
        return false;
    }
    const std::size_t blocks = (layer.size() + kChunkSize - 1) / kChunkSize;
    out.assign(blocks * kBlockSize, '\0');
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::string_view chunk = layer.substr(i * kChunkSize, kChunkSize);
        auto* block = reinterpret_cast<unsigned char*>(out.data() + i * kBlockSize);
        std::size_t length = kBlockSize;
        if (EVP_PKEY_encrypt(
                ctx.get(), block, &length, reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size())
                <= 0
            || length != kBlockSize) {
            ERR_clear_error();
            error = "RSA encryption of block " + std::to_string(i + 1) + " failed";
            return false;
        }
        // CryptoAPI keeps the block least significant byte first.
        std::reverse(block, block + kBlockSize);
    }
    return true;
}

std::string decrypt(EVP_PKEY* key, std::string_view data)
{
    std::string plain;
    Ctx ctx = contextFor(key, EVP_PKEY_decrypt_init);
    if (!ctx)
        return plain;
    plain.reserve(data.size() / kBlockSize * kChunkSize);
    unsigned char block[kBlockSize];
    unsigned char out[kBlockSize];
    // A trailing piece shorter than a block cannot be a ciphertext; it is left out.
    for (std::size_t at = 0; at + kBlockSize <= data.size(); at += kBlockSize) {
        std::reverse_copy(data.data() + at, data.data() + at + kBlockSize, reinterpret_cast<char*>(block));
        std::size_t length = sizeof out;
        if (EVP_PKEY_decrypt(ctx.get(), out, &length, block, sizeof block) > 0)
            plain.append(reinterpret_cast<const char*>(out), length);
        else
            ERR_clear_error();
    }
    return plain;
}

} // namespace quillet::pack::rsa

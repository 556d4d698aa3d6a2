#include "Rsa.h"

#include "pack/Pack.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <climits>

namespace quillet::pack::rsa {

namespace {

struct CtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const noexcept { EVP_PKEY_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_PKEY_CTX, CtxDeleter>;

using BlobReader = EVP_PKEY* (*)(const unsigned char**, long);

Key readBlob(std::string_view blob, BlobReader read)
{
    if (blob.size() > LONG_MAX)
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

}  // namespace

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
        if (EVP_PKEY_encrypt(ctx.get(), block, &length,
                             reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()) <= 0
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

}  // namespace quillet::pack::rsa

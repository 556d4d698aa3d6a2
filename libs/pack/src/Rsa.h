#pragma once
// RSA with CryptoAPI key blobs and CryptoAPI block order, over OpenSSL.

#include <openssl/evp.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::pack::rsa {

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

// The size a PUBLICKEYBLOB or PRIVATEKEYBLOB of an RSA key declares through its header, read from
// its first 20 bytes; nothing when they do not make such a header.
std::optional<std::size_t> declaredBlobSize(std::string_view blob);

// Reads a PUBLICKEYBLOB (or PRIVATEKEYBLOB) of a 1024-bit RSA key; null when the blob is not
// one. Keys of another size are refused: the format has room for 128-byte blocks only. The blob
// must be exactly as long as its header says: bytes after the key are refused, not skipped.
Key readPublicBlob(std::string_view blob);
Key readPrivateBlob(std::string_view blob);

// Encrypts `layer` in 117-byte chunks, one 128-byte block each, every block stored least
// significant byte first. False (with a reason) when any chunk fails.
bool encrypt(EVP_PKEY* key, std::string_view layer, std::string& out, std::string& error);

// Decrypts whole 128-byte blocks and concatenates their plaintexts; see pack::rsaDecrypt.
std::string decrypt(EVP_PKEY* key, std::string_view data);

} // namespace quillet::pack::rsa

#include "Rsa.h"
#include "pack/Pack.h"

#include <utility>

namespace quillet::pack {

class DecryptionKey {
public:
    explicit DecryptionKey(rsa::Key key)
        : m_key(std::move(key))
    { }
    EVP_PKEY* get() const { return m_key.get(); }

private:
    rsa::Key m_key;
};

namespace {

// The built-in key is read once and shared; OpenSSL keys may be used from several threads,
// each operation having its own context.
EVP_PKEY* builtinKey()
{
    static const rsa::Key key = rsa::readPublicBlob(builtinPublicKey());
    return key.get();
}

SealResult sealWith(std::string_view line, EVP_PKEY* key)
{
    SealResult result;
    BytesResult layer = gzip(line);
    if (!layer.ok()) {
        result.error = std::move(layer.error);
        return result;
    }
    std::string encrypted;
    if (!key) {
        result.error = "the public key blob cannot be read";
    } else if (rsa::encrypt(key, layer.bytes, encrypted, result.error)) {
        result.text = base64Encode(encrypted);
        result.encrypted = true;
        return result;
    }
    // The barcode then carries the compressed line unencrypted; the caller tells the user.
    result.text = base64Encode(layer.bytes);
    return result;
}

} // namespace

SealResult seal(std::string_view line) noexcept
try {
    return sealWith(line, builtinKey());
} catch (...) {
    return { {}, false, "out of memory" };
}

SealResult seal(std::string_view line, std::string_view publicKeyBlob) noexcept
try {
    const rsa::Key key = rsa::readPublicBlob(publicKeyBlob);
    return sealWith(line, key.get());
} catch (...) {
    return { {}, false, "out of memory" };
}

Bytes rsaDecrypt(std::string_view data, std::string_view privateKeyBlob) noexcept
try {
    const rsa::Key key = rsa::readPrivateBlob(privateKeyBlob);
    if (!key)
        return {};
    return rsa::decrypt(key.get(), data);
} catch (...) {
    return {};
}

std::shared_ptr<const DecryptionKey> readDecryptionKey(std::string_view privateKeyBlob) noexcept
try {
    rsa::Key key = rsa::readPrivateBlob(privateKeyBlob);
    if (!key)
        return nullptr;
    return std::make_shared<const DecryptionKey>(std::move(key));
} catch (...) {
    return nullptr;
}

Bytes rsaDecrypt(std::string_view data, const DecryptionKey& key) noexcept
try {
    return rsa::decrypt(key.get(), data);
} catch (...) {
    return {};
}

BytesResult unseal(std::string_view text, std::string_view privateKeyBlob) noexcept
try {
    // Refused before any decryption: no line the reader accepts can come from a longer text.
    if (text.size() > kMaxSealedTextSize)
        return { {}, "the text is longer than any sealed section line" };
    const rsa::Key key = rsa::readPrivateBlob(privateKeyBlob);
    if (!key) {
        const std::optional<std::size_t> declared = rsa::declaredBlobSize(privateKeyBlob);
        if (declared && privateKeyBlob.size() > *declared)
            return { {}, "the private key file holds more than the key" };
        return { {}, "the private key cannot be read" };
    }
    // A text marked bad still goes on: the bytes before the bad character may be enough, and
    // if they are not, decompression says so.
    const Base64Result decoded = base64Decode(text);
    return gunzip(rsa::decrypt(key.get(), decoded.bytes));
} catch (...) {
    return { {}, "out of memory" };
}

} // namespace quillet::pack

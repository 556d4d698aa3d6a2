#pragma once
// Sealing a section line for a barcode, and reading it back.
//
// A sealed text is built in three layers, innermost first:
//  1. the compressed layer: one gzip member holding the line byte for byte (code page 1251, no
//     CR LF); header 1F 8B 08 00, modification time 0, extra flags 00, operating system 00; a raw
//     deflate stream (default level, 15-bit window, memory level 9, default strategy); CRC-32 and
//     length, little-endian;
//  2. the encrypted layer: the compressed layer cut into 117-byte chunks (the last holds the
//     rest), each encrypted with RSA PKCS #1 v1.5 under a 1024-bit key into one 128-byte block,
//     stored least significant byte first as CryptoAPI writes it; 128 * ceil(L / 117) bytes;
//  3. the text layer: Base64 with "=" padding and no line breaks.
//
// Keys are CryptoAPI blobs as they are stored in files: the public key is a 148-byte
// PUBLICKEYBLOB, built into the library (see builtinPublicKey()); the private key is the whole
// content of the reading office's "private.key".
//
// Byte strings are std::string / std::string_view holding octets; no encoding is implied.
// No function throws: errors come back as values with a reason.

#include "pack/pack_c.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quillet::pack {

using Bytes = std::string;

inline constexpr std::size_t kChunkSize = 117; // plaintext bytes per RSA block
inline constexpr std::size_t kBlockSize = 128; // one encrypted block (1024-bit modulus)
// The longest line that reading back accepts. A section line is a few kilobytes as a rule, but a
// declaration file may hold thousands of objects of one kind, and a printed section is read back
// however long it is (some 9,000 objects fit); the limit keeps a crafted barcode (a "zip bomb")
// from making us allocate without bound.
inline constexpr std::size_t kMaxLineSize = 1024 * 1024;
// The longest sealed text that can carry a line of kMaxLineSize bytes: the line stored without
// compression (deflate adds at most 5 bytes per 16 KB, gzip 18 bytes around it), cut into
// 117-byte chunks of 128 encrypted bytes each, in Base64. Longer texts are refused unread.
inline constexpr std::size_t kMaxSealedTextSize
    = (((kMaxLineSize + kMaxLineSize / 1024 + 64 + kChunkSize - 1) / kChunkSize) * kBlockSize + 2) / 3 * 4;

struct [[nodiscard]] SealResult {
    std::string text; // the Base64 text for the barcode; empty only if `error` is set
                      // and nothing could be compressed
    bool encrypted = false; // false: the text carries the unencrypted compressed layer, and
                            // the user must be told "Не смогли зашифровать данные."
    std::string error; // why encryption (or compression) failed; empty when encrypted
};

struct [[nodiscard]] Base64Result {
    Bytes bytes; // the bytes decoded up to the first character outside the alphabet
    bool bad = false; // a character outside the alphabet (other than "=") stopped decoding
};

struct [[nodiscard]] BytesResult {
    Bytes bytes; // the result; meaningful only when ok()
    std::string error; // why it failed; empty on success
    [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

// The 148-byte public key blob embedded at build time.
QUILLET_PACK_API std::string_view builtinPublicKey() noexcept;

// Seals a section line with the built-in public key, or with the given PUBLICKEYBLOB. When the
// key cannot be used, the text is the Base64 of the unencrypted compressed layer and
// `encrypted` is false.
QUILLET_PACK_API SealResult seal(std::string_view line) noexcept;
QUILLET_PACK_API SealResult seal(std::string_view line, std::string_view publicKeyBlob) noexcept;

// The compressed layer of `data`, exactly as described above.
QUILLET_PACK_API BytesResult gzip(std::string_view data) noexcept;

// Base64 with "=" padding, no line breaks.
QUILLET_PACK_API std::string base64Encode(std::string_view bytes) noexcept;

// Unseal step 1. The text is taken four characters at a time. Each character gives six bits by
// its place in the alphabet; "=" gives zero bits and suppresses the byte it would complete. A
// group yields its first byte if it has a second character that is not "=", its second byte if
// it has a third that is not "=", its third byte if it has a fourth that is not "=". So a short
// last group still yields what it can, and decoding goes on after a padded group. A group with a
// character outside the alphabet (other than "=") yields nothing and ends decoding: the bytes
// of the groups before it are returned and the result is marked bad.
QUILLET_PACK_API Base64Result base64Decode(std::string_view text) noexcept;

// Unseal step 2. Walks the data in 128-byte blocks, reverses each to big-endian order, decrypts
// it (PKCS #1 v1.5) with the private key blob and concatenates the plaintexts. A block that does
// not decrypt adds nothing, and neither does a trailing block shorter than 128 bytes; such
// failures are not reported here, the decompression that follows fails instead. A key blob that
// cannot be read gives an empty result.
QUILLET_PACK_API Bytes rsaDecrypt(std::string_view data, std::string_view privateKeyBlob) noexcept;

// A private key blob read once, for the many blocks of the many texts a reading office unseals
// with it: reading the blob and preparing the key for decryption cost more than decrypting a
// block. Safe to use from several threads at once.
class DecryptionKey;

// Reads a private key blob as rsaDecrypt does; null when it cannot be read.
QUILLET_PACK_API std::shared_ptr<const DecryptionKey> readDecryptionKey(
    std::string_view privateKeyBlob) noexcept;

// rsaDecrypt with a key read before.
QUILLET_PACK_API Bytes rsaDecrypt(std::string_view data, const DecryptionKey& key) noexcept;

// Unseal step 3. Reads one gzip member: at least 10 bytes; 1F 8B 08; flags below 32; the
// optional extra field, file name, comment and header CRC skipped in that order; the bytes from
// the end of the header up to the last eight inflated as a raw deflate stream; the CRC-32 and
// the length of the result must match the last eight bytes. Output longer than kMaxLineSize is
// refused. Every failure is a decompression error with its reason.
QUILLET_PACK_API BytesResult gunzip(std::string_view data) noexcept;

// The three unseal steps in order, with the private key blob. A text longer than
// kMaxSealedTextSize is refused before anything else. A Base64 text marked bad is still
// decrypted and decompressed (the mark alone does not fail it); the error is that of the first
// step that fails, "the private key cannot be read", or "the private key file holds more than the
// key" for a blob longer than its header declares (whatever follows the key is refused).
QUILLET_PACK_API BytesResult unseal(std::string_view text, std::string_view privateKeyBlob) noexcept;

} // namespace quillet::pack

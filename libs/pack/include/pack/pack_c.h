/* The sealing library's C exports: what the barcode printing calls, usable from C and C++.
 *
 * Texts are code page 1251 bytes and are passed through as they are; nothing is transcoded.
 * The returned memory belongs to the library: it stays valid until the next call of the same
 * function on the same thread; the caller copies it and never frees it. Both functions are safe
 * to call from several threads at once (each thread has its own result buffer).
 */
#ifndef QUILLET_PACK_PACK_C_H
#define QUILLET_PACK_PACK_C_H

#include <stddef.h>

#if defined(_WIN32)
#if defined(QUILLET_PACK_BUILDING)
#define QUILLET_PACK_API __declspec(dllexport)
#else
#define QUILLET_PACK_API __declspec(dllimport)
#endif
#else
#define QUILLET_PACK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Seals one section line (NUL-terminated) with the built-in public key and returns the
 * NUL-terminated Base64 text that goes into the barcode.
 * If the encryption fails, the text carries the unencrypted compressed line, as the barcode
 * format prescribes; a C++ caller that has to tell the user so calls quillet::pack::seal(),
 * which reports it. A null text is sealed as an empty line. Returns an empty text only when
 * nothing could be produced at all (out of memory); never null. */
QUILLET_PACK_API const char* packData(const char* text);

/* The reverse of packData for a reading office: unseals a barcode text (NUL-terminated) with a
 * CryptoAPI private-key blob (the whole content of "private.key", keySize bytes) and returns
 * the NUL-terminated section line. Returns null when the text does not unseal (bad Base64, wrong
 * key, damaged data, a line longer than 1 MiB) or when the line contains a NUL byte, which no
 * section line does. */
QUILLET_PACK_API const char* DePackData(
    const char* text, const unsigned char* privateKeyBlob, size_t keySize);

#ifdef __cplusplus
}
#endif

#endif

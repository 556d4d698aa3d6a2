/*
 * Wraps zlib's raw deflate in a single gzip member and unwraps one. Compression writes a fixed
 * 10-byte header and deflates in one call into a buffer sized by deflateBound. It then appends the
 * CRC-32 and the input length, little-endian. Decompression checks the magic and method and skips
 * the optional header fields its flag bits announce. It inflates the body into an output capped at
 * kMaxLineSize + 1 bytes and checks the trailer against what came out. Every failure is returned
 * as an error text in BytesResult rather than thrown.
 */
#include "pack/Pack.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace quillet::pack {

namespace {

constexpr unsigned char kId1 = 0x1F;
constexpr unsigned char kId2 = 0x8B;
constexpr unsigned char kDeflate = 8;
constexpr std::size_t kHeaderSize = 10;
constexpr std::size_t kTrailerSize = 8;

constexpr unsigned kFlagHeaderCrc = 2;
constexpr unsigned kFlagExtra = 4;
constexpr unsigned kFlagName = 8;
constexpr unsigned kFlagComment = 16;
// A flags byte of 32 or more has one of bits 5 to 7 set, which gunzip refuses.
constexpr unsigned kFlagsKnown = 32; // flags from here up are reserved

void putLe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i) & 0xFF);
}

std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

BytesResult failure(std::string reason)
{
    return { {}, "decompression error: " + std::move(reason) };
}

struct InflateStream {
    z_stream z {};
    bool open = false;
    ~InflateStream()
    {
        if (open)
            inflateEnd(&z);
    }
};

struct DeflateStream {
    z_stream z {};
    bool open = false;
    ~DeflateStream()
    {
        if (open)
            deflateEnd(&z);
    }
};

} // namespace

BytesResult gzip(std::string_view data) noexcept
try {
    // zlib's avail_in is a uInt, so a larger input could not be handed over in the single deflate
    // call below.
    if (data.size() > UINT_MAX)
        return { {}, "compression error: input too large" };
    DeflateStream s;
    // Negative window bits select raw deflate with no zlib header or trailer, since the gzip
    // framing is written here by hand.
    if (deflateInit2(&s.z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return { {}, "compression error: cannot start deflate" };
    s.open = true;

    // Header: ID1 ID2 CM, no flags, modification time 0, extra flags 0, operating system 0.
    BytesResult result;
    Bytes& out = result.bytes;
    // The buffer holds the worst-case compressed size, so one Z_FINISH call must reach
    // Z_STREAM_END; any other result counts as failure.
    const uLong bound = deflateBound(&s.z, static_cast<uLong>(data.size()));
    out.assign(kHeaderSize + bound + kTrailerSize, '\0');
    out[0] = static_cast<char>(kId1);
    out[1] = static_cast<char>(kId2);
    out[2] = static_cast<char>(kDeflate);

    s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.z.avail_in = static_cast<uInt>(data.size());
    s.z.next_out = reinterpret_cast<Bytef*>(out.data() + kHeaderSize);
    s.z.avail_out = static_cast<uInt>(bound);
    if (deflate(&s.z, Z_FINISH) != Z_STREAM_END)
        return { {}, "compression error: deflate did not finish" };
    // Trims to the bytes actually produced, so the trailer goes right after the compressed data.
    out.resize(kHeaderSize + s.z.total_out);

    const uLong crc = crc32(
        crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    putLe32(out, static_cast<std::uint32_t>(crc));
    putLe32(out, static_cast<std::uint32_t>(data.size()));
    return result;
} catch (...) {
    return { {}, "compression error: out of memory" };
}

BytesResult gunzip(std::string_view data) noexcept
try {
    const auto* d = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = data.size();
    if (size < kHeaderSize)
        return failure("too short for a gzip header");
    if (d[0] != kId1 || d[1] != kId2 || d[2] != kDeflate)
        return failure("not a gzip member (bad magic or method)");
    const unsigned flags = d[3];
    if (flags >= kFlagsKnown)
        return failure("reserved gzip header flags set");

    std::size_t at = kHeaderSize;
    // Moves `at` just past the next NUL byte; false when no NUL remains before the end.
    auto skipZeroTerminated = [&]() {
        const auto* end = std::find(d + at, d + size, 0);
        if (end == d + size)
            return false;
        at = static_cast<std::size_t>(end - d) + 1;
        return true;
    };
    if (flags & kFlagExtra) {
        // Each step keeps at ≤ size, so size - at never wraps around.
        if (size - at < 2)
            return failure("gzip extra field runs past the end");
        // XLEN, the extra field's length, little-endian.
        const std::size_t length = d[at] | std::size_t(d[at + 1]) << 8;
        at += 2;
        if (size - at < length)
            return failure("gzip extra field runs past the end");
        at += length;
    }
    if ((flags & kFlagName) && !skipZeroTerminated())
        return failure("gzip file name runs past the end");
    if ((flags & kFlagComment) && !skipZeroTerminated())
        return failure("gzip comment runs past the end");
    if (flags & kFlagHeaderCrc) {
        if (size - at < 2)
            return failure("gzip header CRC runs past the end");
        at += 2;
    }
    if (size - at < kTrailerSize)
        return failure("no room for the gzip trailer");

    // Whatever lies between the end of the header and the 8-byte trailer is taken as the deflate
    // data.
    const std::size_t deflated = size - kTrailerSize - at;
    if (deflated > UINT_MAX)
        return failure("input too large");
    InflateStream s;
    if (inflateInit2(&s.z, -MAX_WBITS) != Z_OK)
        return failure("cannot start inflate");
    s.open = true;
    s.z.next_in = const_cast<Bytef*>(d + at);
    s.z.avail_in = static_cast<uInt>(deflated);

    // The output grows as needed up to one byte past the limit: reaching that byte means the
    // line is too long, and inflating stops there.
    BytesResult result;
    Bytes& out = result.bytes;
    // Starts at four times the compressed size, at least 1024 bytes and at most the limit plus
    // one; for example 100 compressed bytes give 1024, 1000 give 4000.
    out.resize(std::min(kMaxLineSize + 1, std::max<std::size_t>(1024, deflated * 4)));
    s.z.next_out = reinterpret_cast<Bytef*>(out.data());
    s.z.avail_out = static_cast<uInt>(out.size());
    for (;;) {
        const int rc = inflate(&s.z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return failure(std::string("bad deflate data (") + (s.z.msg ? s.z.msg : zError(rc)) + ")");
        // Output space left over without the stream ending means inflate ran out of input.
        if (s.z.avail_out != 0) // all input used, the stream not finished
            return failure("deflate data ends early");
        // The buffer is already at its cap of limit + 1 bytes and is full, so the line exceeds the
        // limit.
        if (out.size() > kMaxLineSize)
            return failure("line longer than " + std::to_string(kMaxLineSize) + " bytes");
        const std::size_t produced = s.z.total_out;
        // Growing may move the buffer, so the output pointer is reset from total_out into the new
        // storage.
        out.resize(std::min(kMaxLineSize + 1, out.size() * 2));
        s.z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        s.z.avail_out = static_cast<uInt>(out.size() - produced);
    }
    const std::size_t produced = s.z.total_out;
    // The stream can end exactly on the extra byte of a buffer of limit + 1 bytes.
    if (produced > kMaxLineSize)
        return failure("line longer than " + std::to_string(kMaxLineSize) + " bytes");
    out.resize(produced);

    const unsigned char* trailer = d + size - kTrailerSize;
    const uLong crc = crc32(
        crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()));
    // The trailer holds the CRC-32 of the uncompressed data, then its length modulo 2^32, both
    // little-endian.
    if (static_cast<std::uint32_t>(crc) != le32(trailer))
        return failure("CRC-32 does not match");
    if (static_cast<std::uint32_t>(out.size()) != le32(trailer + 4))
        return failure("length does not match");
    return result;
} catch (...) {
    // Only allocation failures reach here.
    return failure("out of memory");
}

} // namespace quillet::pack

#include "quillet/scan/Unseal.h"

#include "quillet/scan/ScanMessages.h"

#include "pack/Pack.h"
#include "quillet/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace quillet::scan {

namespace {

std::string_view view(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

QByteArray fromBytes(const pack::Bytes& bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A CryptoAPI PRIVATEKEYBLOB of a 1024-bit RSA key: the blob header (type 7, version 2), "RSA2",
// the bit length, the public exponent, then the modulus, the two primes, the two exponents, the
// coefficient and the private exponent: 20 + 128 + 5 * 64 + 128 bytes.
constexpr qsizetype kPrivateBlobSize = 596;

bool looksLikePrivateBlob(const QByteArray& blob)
{
    if (blob.size() != kPrivateBlobSize || blob[0] != 0x07 || blob[1] != 0x02 || blob.mid(8, 4) != "RSA2")
        return false;
    const auto byte = [&](int i) { return quint32(quint8(blob[i])); };
    const quint32 bits = byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24;
    return bits == 1024;
}

} // namespace

QString privateKeyPath(const QString& printDirectory)
{
    const QDir directory(printDirectory.isEmpty() || !QFileInfo(printDirectory).isDir() ? QDir::currentPath()
                                                                                        : printDirectory);
    return directory.absoluteFilePath(kPrivateKeyFile);
}

Result<PrivateKey> readPrivateKey(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return Error { QStringLiteral("Не найден файл закрытого ключа «%1». Штрих-коды можно считать, "
                                      "только когда файл «%2» лежит в папке %3.")
                           .arg(absolute, kPrivateKeyFile, QFileInfo(absolute).absolutePath()),
            absolute };
    // The key lies in a folder the office fills; a pipe or a link to a device there must neither
    // hold the reading up nor be read without end.
    Result<QByteArray> read = readBoundedFile(path, kKeyFileLimit);
    if (!read.ok())
        return Error { QStringLiteral("Не удалось прочитать файл закрытого ключа «%1»: %2.")
                           .arg(absolute, read.error().message),
            absolute };
    if (!looksLikePrivateBlob(read.value()))
        return Error { QStringLiteral(
                           "Файл «%1» не является закрытым ключом RSA: нужен закрытый ключ отдела кадров, "
                           "файл private.key размером %2\u00A0байт.")
                           .arg(absolute)
                           .arg(kPrivateBlobSize),
            absolute };
    PrivateKey key { std::move(read).value(), absolute, nullptr };
    key.decryption = pack::readDecryptionKey(view(key.blob));
    return key;
}

OpenedSymbol openSymbol(QByteArrayView text, const PrivateKey& key)
{
    OpenedSymbol opened;
    const QByteArrayView trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        opened.fault = SymbolFault::Empty;
        return opened;
    }
    const pack::Base64Result decoded = pack::base64Decode(view(trimmed));
    // A sealed text is whole 128-byte blocks; a cut or foreign text is not.
    if (decoded.bad || decoded.bytes.empty() || decoded.bytes.size() % pack::kBlockSize != 0) {
        opened.fault = SymbolFault::NotOurs;
        return opened;
    }
    // Each block on its own, to tell a text sealed for another key (no block opens) from a
    // damaged one (some do).
    // A key that cannot be read opens no block: the text was sealed for another key.
    const std::shared_ptr<const pack::DecryptionKey> decryption
        = key.decryption ? key.decryption : pack::readDecryptionKey(view(key.blob));
    int failed = 0;
    const size_t blocks = decoded.bytes.size() / pack::kBlockSize;
    for (size_t i = 0; i < blocks; ++i) {
        const pack::Bytes plain = decryption
            ? pack::rsaDecrypt(
                std::string_view(decoded.bytes).substr(i * pack::kBlockSize, pack::kBlockSize), *decryption)
            : pack::Bytes();
        if (plain.empty())
            ++failed;
        else
            opened.plain += fromBytes(plain);
    }
    if (failed > 0) {
        opened.fault = failed == int(blocks) ? SymbolFault::WrongKey : SymbolFault::NotOurs;
        opened.plain.clear();
    }
    return opened;
}

bool startsStream(QByteArrayView plain)
{
    return plain.size() >= 3 && quint8(plain[0]) == 0x1f && quint8(plain[1]) == 0x8b && plain[2] == 0x08;
}

StreamCheck checkStream(QByteArrayView compressed)
{
    StreamCheck check;
    if (!startsStream(compressed) && compressed.size() >= 3)
        return check;
    z_stream stream {};
    // 16 + 15: a gzip member with a 32 KiB window; zlib checks the CRC-32 and the length itself.
    if (inflateInit2(&stream, 16 + 15) != Z_OK)
        return check;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    // One byte beyond the longest line tells an overlong one.
    check.text.resize(qsizetype(pack::kMaxLineSize) + 1);
    stream.next_out = reinterpret_cast<Bytef*>(check.text.data());
    stream.avail_out = uInt(check.text.size());
    const int status = inflate(&stream, Z_FINISH);
    const qsizetype produced = check.text.size() - qsizetype(stream.avail_out);
    const bool trailing = stream.avail_in > 0;
    inflateEnd(&stream);
    check.text.truncate(produced);
    if (produced > qsizetype(pack::kMaxLineSize))
        check.state = StreamState::Broken;
    else if (status == Z_STREAM_END)
        check.state = trailing ? StreamState::Broken : StreamState::Complete;
    else if (status == Z_BUF_ERROR || status == Z_OK)
        check.state = StreamState::Incomplete; // input ran out before the member's end
    else
        check.state = StreamState::Broken;
    return check;
}

Result<QByteArray, SymbolFailure> unsealLine(QByteArrayView text, const PrivateKey& key)
{
    const OpenedSymbol opened = openSymbol(text, key);
    const SymbolFault fault = opened.fault;
    if (fault != SymbolFault::None)
        return SymbolFailure { { symbolFaultText(fault, key), QString() }, fault };
    const pack::BytesResult line = pack::gunzip(view(opened.plain));
    if (!line.ok())
        return SymbolFailure { { symbolFaultText(SymbolFault::NotOurs, key), QString() },
            SymbolFault::NotOurs };
    return fromBytes(line.bytes);
}

} // namespace quillet::scan

// Joining the pieces of sections printed as several symbols (StatementCollector::add over a
// sequence of pieces with Macro PDF417 data). Anyone can seal, so the input gives the pieces'
// plaintexts, which are sealed here with the development key as a printer would seal them, and
// their segment index, count and file id. Whatever comes, the join must stay within its bound
// per run and lose no piece it took.
//
// Input: records of [index][count][file id][length high][length low][length bytes]; index 255
// is a piece without Macro data (a scanner's text).
#include "quillet/scan/Collector.h"

#include <QByteArray>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace quillet::scan;

namespace {

EVP_PKEY* key = nullptr;

QByteArray seal(QByteArrayView plain)
{
    QByteArray blocks;
    for (qsizetype at = 0; at < plain.size(); at += 117) {
        const QByteArrayView chunk = plain.sliced(at, std::min<qsizetype>(plain.size() - at, 117));
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_encrypt_init(context);
        EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
        QByteArray block(128, '\0');
        size_t length = 128;
        EVP_PKEY_encrypt(context, reinterpret_cast<unsigned char*>(block.data()), &length,
            reinterpret_cast<const unsigned char*>(chunk.data()), size_t(chunk.size()));
        EVP_PKEY_CTX_free(context);
        std::reverse(block.begin(), block.end());
        blocks += block;
    }
    return blocks.toBase64();
}

PrivateKey privateKey()
{
    static const PrivateKey read
        = readPrivateKey(QStringLiteral(QUILLET_DEV_KEYS "/dev-private.key")).value();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QFile pem(QStringLiteral(QUILLET_DEV_KEYS "/dev-key.pem"));
    if (!pem.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray text = pem.readAll();
    BIO* bio = BIO_new_mem_buf(text.constData(), int(text.size()));
    key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key || privateKey().blob.isEmpty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StatementCollector collector(privateKey(), StatementCollector::Declarants::Many);
    std::size_t at = 0;
    int accepted = 0;
    for (int pieces = 0; at + 5 <= size && pieces < 48; ++pieces) {
        const int index = data[at], count = data[at + 1], id = data[at + 2];
        const std::size_t length
            = std::min<std::size_t>((std::size_t(data[at + 3]) << 8) | data[at + 4], 6 * 117);
        at += 5;
        const QByteArrayView plain(
            reinterpret_cast<const char*>(data + at), qsizetype(std::min(length, size - at)));
        at += std::size_t(plain.size());
        const SequenceInfo sequence = index == 255
            ? SequenceInfo {}
            : SequenceInfo { index % 16, count % 17, QByteArray::number(id % 4) };
        const ScanOutcome outcome = collector.add(seal(plain), sequence);
        if (outcome.verdict == ScanVerdict::Partial)
            ++accepted;
        if (collector.joinSteps() > StatementCollector::kJoinStepLimit)
            std::abort();
    }
    // A piece that waits is counted as waiting until it is joined.
    if (collector.waitingPieces() > accepted)
        std::abort();
    for (const CollectedStatement& statement : collector.statements())
        for (quillet::Section section : statement.found())
            if (sectionOfLine(statement.lines[size_t(section)]) != section)
                std::abort();
    return 0;
}

// Sealing a section line for a barcode and reading it back.
//
// The fixtures in tests/fixtures/pack were made with gzip, openssl and python's zlib
// (make-fixtures.sh there), never with this library, so reading them back and writing the same
// bytes checks us against an independent reading of the format. RSA padding is random: sealed
// texts are checked by reading them back, not by comparing bytes.

#include "pack/Pack.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <random>

using namespace quillet::pack;

namespace {

// The path is relative to the fixtures folder. A missing fixture stops the whole run with qFatal
// rather than failing one case.
QByteArray fixture(const char* relativePath)
{
    QFile file(QString::fromUtf8(QUILLET_FIXTURES_DIR "/") + QString::fromUtf8(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", relativePath);
    return file.readAll();
}

// A view, not a copy: it is valid only while the QByteArray lives. A temporary passed straight
// into a call lives until that call returns.
std::string_view sv(const QByteArray& bytes)
{
    return { bytes.constData(), static_cast<std::size_t>(bytes.size()) };
}

QByteArray qb(std::string_view bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray devPublicKey()
{
    return fixture("keys/dev-public.key");
}
QByteArray devPrivateKey()
{
    return fixture("keys/dev-private.key");
}
QByteArray sectionLine()
{
    return fixture("pack/line.txt");
}

// A gzip member as a personnel department might get it from another program: the flags byte set
// and the optional header fields inserted after the fixed ten-byte header.
QByteArray withHeaderFields(QByteArray member, char flags, const QByteArray& fields)
{
    // Index 3 is the flags byte. The fields go in at index 10, right after the fixed header, where
    // a reader expects them.
    member[3] = flags;
    member.insert(10, fields);
    return member;
}

// Runs a command with stdin and returns its stdout; fails the test on a non-zero exit.
QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input, bool* ok)
{
    QProcess process;
    process.start(program, arguments);
    // The input is written before the write channel is closed. Closing gives the tool end of
    // input, so it can finish.
    process.write(input);
    process.closeWriteChannel();
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!*ok)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// Used to turn each block's byte order around before openssl reads it.
QByteArray reversed(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// The ten bytes every layer from gzip() must start with, compared byte for byte.
const QByteArray kWrittenHeader("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x00", 10);

} // namespace

// Each case checks one step of sealing or unsealing on its own, against fixtures, outside tools or
// worked numbers.
class TestPack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unsealsTextsSealedByOtherTools_data();
    void unsealsTextsSealedByOtherTools();
    void packDataReadsBackWithOpenssl();
    void compressedLayerIsExact_data();
    void compressedLayerIsExact();
    void chunksAndBlocks_data();
    void chunksAndBlocks();
    void sealingTwiceDiffersAndBothReadBack();
    void unusablePublicKeyFallsBackToPlainLayer_data();
    void unusablePublicKeyFallsBackToPlainLayer();
    void builtinKeyIsTheConfiguredFile();
    void base64EncodeAgreesWithQt();
    void decodesBase64_data();
    void decodesBase64();
    void gunzipSkipsHeaderFields_data();
    void gunzipSkipsHeaderFields();
    void gunzipRefuses_data();
    void gunzipRefuses();
    void unsealFails_data();
    void unsealFails();
    void longestLineFitsTheTextLimit();
};

void TestPack::unsealsTextsSealedByOtherTools_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("gzip -n layer") << fixture("pack/line.sealed");
    QTest::newRow("layer with file name and time") << fixture("pack/line-named.sealed");
    // A scanner may type a line end after the symbol; Base64 stops there with what it has.
    QTest::newRow("trailing line end") << fixture("pack/line.sealed") + "\r\n";
}

void TestPack::unsealsTextsSealedByOtherTools()
{
    QFETCH(QByteArray, text);
    // The development private key from the fixtures reads back what the other tools sealed.
    const BytesResult line = unseal(sv(text), sv(devPrivateKey()));
    QVERIFY2(line.ok(), line.error.c_str());
    QCOMPARE(qb(line.bytes), sectionLine());
}

// packData with the built-in key must give blocks that the openssl command decrypts, once each
// block is turned back to big-endian order, and a layer that gzip reads.
void TestPack::packDataReadsBackWithOpenssl()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    if (openssl.isEmpty() || gzip.isEmpty())
        QSKIP("needs the openssl and gzip commands");
    // Only the development key pair has its private half among the fixtures.
    if (qb(builtinPublicKey()) != devPublicKey())
        QSKIP("built with another public key; its private half is not among the fixtures");

    const QByteArray line = sectionLine();
    const char* sealed = packData(line.constData());
    QVERIFY(sealed);
    const auto decoded
        = QByteArray::fromBase64Encoding(QByteArray(sealed), QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(decoded);
    const QByteArray blocks = *decoded;
    QVERIFY(!blocks.isEmpty());
    // The RSA blocks are 128 bytes each, so the decoded text is a whole number of blocks.
    QCOMPARE(blocks.size() % 128, 0);

    const QStringList decrypt { QStringLiteral("pkeyutl"), QStringLiteral("-decrypt"),
        QStringLiteral("-inkey"), QString::fromUtf8(QUILLET_FIXTURES_DIR "/keys/dev-key.pem"),
        QStringLiteral("-pkeyopt"), QStringLiteral("rsa_padding_mode:pkcs1") };
    QByteArray layer;
    // Each 128-byte block is decrypted on its own, and the chunks are joined into the compressed
    // layer.
    for (qsizetype at = 0; at < blocks.size(); at += 128) {
        bool ok = false;
        const QByteArray chunk = run(openssl, decrypt, reversed(blocks.mid(at, 128)), &ok);
        QVERIFY(ok);
        // With PKCS#1 v1.5 padding a 128-byte block carries at most 117 bytes. So every block but
        // the last must be full.
        if (at + 128 < blocks.size())
            QCOMPARE(chunk.size(), 117);
        layer += chunk;
    }
    // The number of blocks is the layer size rounded up to whole chunks. A 200-byte layer gives
    // (200 + 116) / 117 = 2 blocks, which is 256 bytes.
    QCOMPARE(blocks.size(), 128 * ((layer.size() + 116) / 117));
    QCOMPARE(layer.left(10), kWrittenHeader);

    bool ok = false;
    QCOMPARE(run(gzip, { QStringLiteral("-dc") }, layer, &ok), line);
    QVERIFY(ok);

    const QByteArray key = devPrivateKey();
    // DePackData reads the same text back with the private key passed as a pointer and a length.
    const char* back = DePackData(
        sealed, reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()));
    QVERIFY(back);
    QCOMPARE(QByteArray(back), line);
}

void TestPack::compressedLayerIsExact_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QByteArray>("expectedSha256");

    // Only the length and SHA-256 of the reference are kept, and the output must match both.
    const QByteArray reference = fixture("pack/line.layer");
    QTest::newRow("section line") << sectionLine() << int(reference.size())
                                  << QCryptographicHash::hash(reference, QCryptographicHash::Sha256).toHex();

    // Long enough that another compression level or memory level changes the deflate stream.
    QByteArray squares;
    // The decimal squares of 0, 1, 2, … joined with ';' until there are at least 70000 bytes, then
    // cut to exactly 70000.
    for (qint64 i = 0; squares.size() < 70000; ++i)
        squares += QByteArray::number(i * i) + ';';
    squares.truncate(70000);
    // The fixture holds the length and the hex SHA-256, separated by a space.
    const QList<QByteArray> expected = fixture("pack/squares.layer.txt").trimmed().split(' ');
    QCOMPARE(expected.size(), 2);
    QTest::newRow("squares, 70000 bytes") << squares << expected[0].toInt() << expected[1];
}

void TestPack::compressedLayerIsExact()
{
    QFETCH(QByteArray, input);
    QFETCH(int, expectedLength);
    QFETCH(QByteArray, expectedSha256);

    const BytesResult layer = gzip(sv(input));
    QVERIFY2(layer.ok(), layer.error.c_str());
    const QByteArray bytes = qb(layer.bytes);
    QCOMPARE(bytes.left(10), kWrittenHeader);
    QCOMPARE(bytes.size(), expectedLength);
    QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), expectedSha256);

    const QString gzipCommand = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    // Reading the layer back with the gzip command is an extra check, done only where that command
    // exists.
    if (!gzipCommand.isEmpty()) {
        bool ok = false;
        QCOMPARE(run(gzipCommand, { QStringLiteral("-dc") }, bytes, &ok), input);
        QVERIFY(ok);
    }
}

void TestPack::chunksAndBlocks_data()
{
    QTest::addColumn<int>("layerSize");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("padding"); // "=" characters at the end of the text

    // 117 bytes fill one 128-byte block. 128 bytes of Base64 make 43 groups with one '='.
    QTest::newRow("117: one full chunk") << 117 << 1 << 1;
    // 118 bytes need two blocks, which is 256 bytes. 256 = 3·85 + 1, so the Base64 ends in two
    // '='.
    QTest::newRow("118: one byte in a second chunk") << 118 << 2 << 2;
    QTest::newRow("234: two full chunks") << 234 << 2 << 2;
    // Three blocks are 384 bytes, a multiple of 3, so the Base64 has no '='.
    QTest::newRow("351: three full chunks, no padding") << 351 << 3 << 0;
}

void TestPack::chunksAndBlocks()
{
    QFETCH(int, layerSize);
    QFETCH(int, blocks);
    QFETCH(int, padding);

    // Random bytes hardly compress, so some length near the target hits it exactly.
    std::mt19937 random(static_cast<unsigned>(layerSize));
    QByteArray input;
    Bytes layer;
    // Tries lengths from 40 below the target up to the target, with fresh random bytes each time.
    // It stops once the layer is exactly the target size. If no length hits it, the check below
    // fails.
    for (int n = std::max(0, layerSize - 40); n <= layerSize && int(layer.size()) != layerSize; ++n) {
        input.resize(n);
        for (char& c : input)
            c = static_cast<char>(random());
        layer = gzip(sv(input)).bytes;
    }
    QCOMPARE(int(layer.size()), layerSize);

    const SealResult sealed = seal(sv(input), sv(devPublicKey()));
    QVERIFY2(sealed.encrypted, sealed.error.c_str());
    // Base64 with padding always comes in groups of four characters.
    QCOMPARE(int(sealed.text.size() % 4), 0);
    const std::size_t lastData = sealed.text.find_last_not_of('=');
    // Counts the '=' characters after the last data character.
    QCOMPARE(int(sealed.text.size() - 1 - lastData), padding);

    const Base64Result encrypted = base64Decode(sealed.text);
    QVERIFY(!encrypted.bad);
    QCOMPARE(int(encrypted.bytes.size()), 128 * blocks);

    // Each block alone holds its own chunk, the last one the rest.
    // The same with the key read once and used for every block.
    const Bytes key = devPrivateKey().toStdString();
    // The key read once and the raw blob must give the same chunk for every block.
    const std::shared_ptr<const DecryptionKey> readKey = readDecryptionKey(key);
    QVERIFY(readKey);
    for (int i = 0; i < blocks; ++i) {
        const std::string_view block = std::string_view(encrypted.bytes).substr(i * 128, 128);
        const Bytes chunk = rsaDecrypt(block, key);
        // Block i holds layer bytes i·117 up to i·117+117. mid clamps at the end, so the last
        // block compares against whatever is left.
        QCOMPARE(qb(chunk), qb(layer).mid(i * 117, 117));
        QCOMPARE(qb(rsaDecrypt(block, *readKey)), qb(chunk));
    }
    // A trailing piece shorter than a block is left out, not read past.
    QCOMPARE(qb(rsaDecrypt(encrypted.bytes + "partial", key)), qb(layer));
    QCOMPARE(qb(rsaDecrypt(encrypted.bytes + "partial", *readKey)), qb(layer));

    const BytesResult back = unseal(sealed.text, key);
    QVERIFY2(back.ok(), back.error.c_str());
    QCOMPARE(qb(back.bytes), input);
}

void TestPack::sealingTwiceDiffersAndBothReadBack()
{
    const QByteArray line = sectionLine();
    const SealResult first = seal(sv(line), sv(devPublicKey()));
    const SealResult second = seal(sv(line), sv(devPublicKey()));
    QVERIFY(first.encrypted && second.encrypted);
    // Random padding makes the two texts differ even for the same line and key.
    QVERIFY(first.text != second.text);
    for (const SealResult* sealed : { &first, &second }) {
        const BytesResult back = unseal(sealed->text, sv(devPrivateKey()));
        QVERIFY2(back.ok(), back.error.c_str());
        QCOMPARE(qb(back.bytes), line);
    }
}

void TestPack::unusablePublicKeyFallsBackToPlainLayer_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << devPublicKey().left(100);
    // 148 bytes, the same size as the real key blob, but not a key.
    QTest::newRow("not a key blob") << QByteArray(148, 'x');
    QTest::newRow("2048-bit key") << fixture("pack/rsa2048-public.key");
    // One byte past a key that works on its own is still refused.
    QTest::newRow("one byte after the key") << devPublicKey() + '\0';
}

void TestPack::unusablePublicKeyFallsBackToPlainLayer()
{
    QFETCH(QByteArray, key);
    const QByteArray line = sectionLine();
    const SealResult sealed = seal(sv(line), sv(key));
    // No encryption, and an error saying why, but a text is still produced.
    QVERIFY(!sealed.encrypted);
    QVERIFY(!sealed.error.empty());
    // The barcode then carries the compressed layer itself.
    const Base64Result layer = base64Decode(sealed.text);
    QVERIFY(!layer.bad);
    // The text is then the Base64 of exactly the gzip layer, and it reads back with gunzip alone.
    QCOMPARE(qb(layer.bytes), qb(gzip(sv(line)).bytes));
    QCOMPARE(qb(gunzip(layer.bytes).bytes), line);
}

void TestPack::builtinKeyIsTheConfiguredFile()
{
    // The key file is configured at build time, and the built-in key must be those exact bytes.
    QFile file(QString::fromUtf8(QUILLET_BUILTIN_KEY_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(qb(builtinPublicKey()), file.readAll());
    QCOMPARE(builtinPublicKey().size(), std::size_t(148));
    // And it is usable: packData encrypts rather than falling back.
    const SealResult sealed = seal("[x]");
    QVERIFY2(sealed.encrypted, sealed.error.c_str());
}

void TestPack::base64EncodeAgreesWithQt()
{
    // A fixed seed and every length from 0 to 130 cover the empty input and each remainder modulo
    // 3, with and without padding.
    std::mt19937 random(1251);
    for (int length = 0; length <= 130; ++length) {
        QByteArray bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        QCOMPARE(qb(base64Encode(sv(bytes))), bytes.toBase64());
    }
}

void TestPack::decodesBase64_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytesHex");
    QTest::addColumn<bool>("bad");

    QTest::newRow("empty") << QByteArray() << QByteArray() << false;
    QTest::newRow("whole alphabet in order")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
        << QByteArray("00108310518720928b30d38f41149351559761969b71d79f8218a39259a7a29aabb2dbafc31cb3d35db7e3"
                      "9ebbf3dfbf")
        << false;
    QTest::newRow("no padding") << QByteArray("TWFu") << QByteArray("4d616e") << false;
    QTest::newRow("one =") << QByteArray("TWE=") << QByteArray("4d61") << false;
    QTest::newRow("two =") << QByteArray("TQ==") << QByteArray("4d") << false;
    // Three characters in the last group give two bytes, two characters give one byte, and one
    // character gives none.
    QTest::newRow("short last group of three") << QByteArray("TWFuTWE") << QByteArray("4d616e4d61") << false;
    QTest::newRow("short last group of two") << QByteArray("TWFuTQ") << QByteArray("4d616e4d") << false;
    QTest::newRow("lone last character") << QByteArray("TWFuT") << QByteArray("4d616e") << false;
    // Padding does not end decoding. The groups after it are decoded too.
    QTest::newRow("decoding goes on after padding")
        << QByteArray("TQ==TWE=TWFu") << QByteArray("4d4d614d616e") << false;
    // A byte is left out when the character that completes it is '='. Here the second byte ends at
    // the '=', while the third takes its two high bits as zeros.
    QTest::newRow("= inside a group suppresses only its byte")
        << QByteArray("QQ=B") << QByteArray("4101") << false;
    // The '=' only adds zero bits to the first byte. The first byte is completed by a Q, so it is
    // kept.
    QTest::newRow("= first gives zero bits") << QByteArray("=QQQ") << QByteArray("010410") << false;
    // A bad character stops decoding and sets `bad`. The whole groups before it are kept.
    QTest::newRow("bad character ends the data")
        << QByteArray("TWFu!WFuTWFu") << QByteArray("4d616e") << true;
    // A group is dropped whole when any of its characters is bad, even though its first bytes
    // could have been read.
    QTest::newRow("group with a bad last character yields nothing")
        << QByteArray("TWFuTWF!") << QByteArray("4d616e") << true;
    // A line end is marked bad, yet a sealed text with a trailing line end still unseals. So
    // unseal goes on with the bytes decoded before it.
    QTest::newRow("line end") << QByteArray("TWFu\r\n") << QByteArray("4d616e") << true;
    // The space breaks the first group, so nothing at all is decoded.
    QTest::newRow("space") << QByteArray("TW Fu") << QByteArray() << true;
    QTest::newRow("URL-safe alphabet") << QByteArray("TWFu-_==") << QByteArray("4d616e") << true;
    // The length is given, so the NUL stays inside the text.
    QTest::newRow("NUL") << QByteArray("TWFu\0AAA", 8) << QByteArray("4d616e") << true;
    QTest::newRow("code page 1251 letter") << QByteArray("TWFu\xC0") << QByteArray("4d616e") << true;
}

void TestPack::decodesBase64()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytesHex);
    QFETCH(bool, bad);
    const Base64Result result = base64Decode(sv(text));
    QCOMPARE(qb(result.bytes).toHex(), bytesHex);
    QCOMPARE(result.bad, bad);
}

void TestPack::gunzipSkipsHeaderFields_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QByteArray>("expected");

    // A member from a gzip that writes no optional fields. withHeaderFields then sets the flags
    // and adds the fields.
    const QByteArray member = fixture("pack/line.gz"); // written by GNU gzip
    const QByteArray line = sectionLine();
    QTest::newRow("text flag") << withHeaderFields(member, 1, {}) << line;
    QTest::newRow("extra field") << withHeaderFields(member, 4,
        QByteArray("\x03\x00"
                   "a\0b",
            5)) << line;
    QTest::newRow("empty extra field") << withHeaderFields(member, 4, QByteArray("\x00\x00", 2)) << line;
    QTest::newRow("file name") << withHeaderFields(member, 8, QByteArray("line.txt\0", 9)) << line;
    QTest::newRow("comment") << withHeaderFields(member, 16, QByteArray("\xF1\xEF\xF0\xE0\xE2\xEA\xE0\0", 8))
                             << line;
    QTest::newRow("header CRC") << withHeaderFields(member, 2, QByteArray("\x12\x34", 2)) << line;
    // Zero bytes in the extra field and a two-byte comment make any other order misread it.
    QTest::newRow("all four, in their order") << withHeaderFields(member, 4 | 8 | 16 | 2,
        QByteArray("\x02\x00\x00\x00"
                   "n\0"
                   "c\0"
                   "\xAB\xCD",
            10)) << line;
    QTest::newRow("name and time as gzip writes them") << fixture("pack/line-named.gz") << line;
    // An empty line compresses and reads back as empty, not as an error.
    QTest::newRow("empty line") << qb(gzip("").bytes) << QByteArray();

    // A line of exactly kMaxLineSize bytes is accepted. One byte more is refused further down.
    const QByteArray longest(int(kMaxLineSize), 'z');
    QTest::newRow("line of exactly the limit") << qb(gzip(sv(longest)).bytes) << longest;
}

void TestPack::gunzipSkipsHeaderFields()
{
    QFETCH(QByteArray, member);
    QFETCH(QByteArray, expected);
    const BytesResult result = gunzip(sv(member));
    QVERIFY2(result.ok(), result.error.c_str());
    QCOMPARE(qb(result.bytes), expected);
}

void TestPack::gunzipRefuses_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QByteArray>("reason");

    const QByteArray good = fixture("pack/line.gz");
    // The member is split into its 10-byte header, the deflate data and the 8-byte trailer, with
    // the CRC-32 first and then the length.
    const QByteArray header = good.left(10);
    const QByteArray deflated = good.mid(10, good.size() - 18);
    const QByteArray trailer = good.right(8);
    auto patched = [&](int at, char value) {
        QByteArray m = good;
        m[at] = value;
        return m;
    };

    QTest::newRow("empty") << QByteArray() << QByteArray("too short");
    // Nine bytes are one short of the fixed header.
    QTest::newRow("nine bytes") << good.left(9) << QByteArray("too short");
    QTest::newRow("first magic byte") << patched(0, '\x1E') << QByteArray("not a gzip member");
    QTest::newRow("second magic byte") << patched(1, '\x8C') << QByteArray("not a gzip member");
    QTest::newRow("method other than deflate") << patched(2, '\x07') << QByteArray("not a gzip member");
    // Flag bits from 32 up are reserved, and any of them set is refused.
    QTest::newRow("flag 32") << patched(3, '\x20') << QByteArray("reserved");
    QTest::newRow("flag 255") << patched(3, '\xFF') << QByteArray("reserved");
    // The extra field claims more bytes than the member holds.
    QTest::newRow("extra field longer than the data")
        << withHeaderFields(good, 4, QByteArray("\xFF\xFF", 2)) << QByteArray("extra field");
    // Only one of the two length bytes is present.
    QTest::newRow("extra length cut")
        << withHeaderFields(header, 4, QByteArray("\x05", 1)) << QByteArray("extra field");
    QTest::newRow("name without its zero")
        << withHeaderFields(header, 8, "line.txt") << QByteArray("file name");
    QTest::newRow("comment without its zero")
        << withHeaderFields(header, 16, "note") << QByteArray("comment");
    QTest::newRow("header CRC cut") << withHeaderFields(header, 2, QByteArray("\x01", 1))
                                    << QByteArray("header CRC");
    // Seven bytes after the header are one short of the trailer.
    QTest::newRow("no room for the trailer") << header + QByteArray(7, '\0') << QByteArray("trailer");
    // The lowest bit of the stored CRC-32 is flipped, so the data no longer matches it.
    QTest::newRow("CRC-32 mismatch") << patched(good.size() - 8, char(good[good.size() - 8] ^ 1))
                                     << QByteArray("CRC-32");
    QTest::newRow("length mismatch") << patched(good.size() - 4, char(good[good.size() - 4] + 1))
                                     << QByteArray("length");
    // Only the first half of the deflate data, with a valid trailer after it.
    QTest::newRow("deflate stream cut")
        << header + deflated.left(deflated.size() / 2) + trailer << QByteArray("ends early");
    QTest::newRow("reserved deflate block type")
        << header + QByteArray("\x07\x00\x00", 3) + trailer << QByteArray("bad deflate data");
    QTest::newRow("one byte past the limit")
        << qb(gzip(std::string(kMaxLineSize + 1, 'z')).bytes) << QByteArray("longer than");
    // 16 MiB of zeros in 16 KB: a crafted symbol must not make us inflate all of it.
    const BytesResult bomb = gzip(std::string(std::size_t(1) << 24, '\0'));
    QTest::newRow("gzip bomb") << qb(bomb.bytes) << QByteArray("longer than");
}

void TestPack::gunzipRefuses()
{
    QFETCH(QByteArray, member);
    QFETCH(QByteArray, reason);
    const BytesResult result = gunzip(sv(member));
    QVERIFY(!result.ok());
    QVERIFY2(QByteArray::fromStdString(result.error).contains(reason), result.error.c_str());
    // Every gunzip error starts with the same prefix, which unseal's errors also show.
    QVERIFY(QByteArray::fromStdString(result.error).startsWith("decompression error"));
}

void TestPack::unsealFails_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("reason");

    const QByteArray sealed = fixture("pack/line.sealed");
    const QByteArray key = devPrivateKey();
    auto damaged = [&](int at) {
        QByteArray text = sealed;
        // Always a real change: an 'A' becomes 'B', and anything else becomes 'A'.
        text[at] = text[at] == 'A' ? 'B' : 'A';
        return text;
    };

    QTest::newRow("private key of another pair")
        << sealed << fixture("pack/stranger-private.key") << QByteArray("decompression error");
    QTest::newRow("no key") << sealed << QByteArray() << QByteArray("private key");
    QTest::newRow("key blob cut short") << sealed << key.left(300) << QByteArray("private key");
    QTest::newRow("public key blob") << sealed << devPublicKey() << QByteArray("private key");
    // Whatever follows the key in its file is refused, however the key itself reads.
    QTest::newRow("one byte after the key") << sealed << key + '\0' << QByteArray("holds more than the key");
    QTest::newRow("a megabyte after the key")
        << sealed << key + QByteArray(1 << 20, 'x') << QByteArray("holds more than the key");
    // No section line the reader accepts needs a longer text; refused before any decryption.
    QTest::newRow("text past the longest sealed line")
        << sealed + QByteArray(qsizetype(kMaxSealedTextSize), 'A') << key
        << QByteArray("longer than any sealed");
    // An empty text gives no blocks, and so an empty layer that gunzip refuses.
    QTest::newRow("empty text") << QByteArray() << key << QByteArray("decompression error");
    // Cutting 20 characters leaves a partial last block, which is dropped. The layer then ends
    // early.
    QTest::newRow("text cut inside the last block")
        << sealed.left(sealed.size() - 20) << key << QByteArray("decompression error");
    // The '!' stops Base64 inside the second block, so the layer is cut short.
    QTest::newRow("bad character in the second block")
        << sealed.left(200) + '!' + sealed.mid(201) << key << QByteArray("decompression error");
    QTest::newRow("one character changed in the first block")
        << damaged(40) << key << QByteArray("decompression error");
    // The compressed layer without encryption is not accepted, even with the right key.
    QTest::newRow("unencrypted compressed layer")
        << fixture("pack/line.layer").toBase64() << key << QByteArray("decompression error");
}

void TestPack::unsealFails()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, reason);
    const BytesResult result = unseal(sv(text), sv(key));
    QVERIFY(!result.ok());
    QVERIFY2(QByteArray::fromStdString(result.error).contains(reason), result.error.c_str());
    // A key read once for many texts refuses the same blobs.
    const bool unusableKey = reason.contains("private key") || reason.contains("more than the key");
    QCOMPARE(readDecryptionKey(sv(key)) == nullptr, unusableKey);
}

void TestPack::longestLineFitsTheTextLimit()
{
    // The limit on sealed texts must not refuse a line the reader accepts, even one that does not
    // compress at all.
    QByteArray line(qsizetype(kMaxLineSize), Qt::Uninitialized);
    // A fixed seed. bounded(0xE0) gives 0 to 0xDF, so the bytes run from 0x20 to 0xFF. Such bytes
    // hardly compress, so the sealed text comes close to the longest possible.
    QRandomGenerator generator(15);
    for (char& c : line)
        c = char(0x20 + generator.bounded(0xE0));
    const SealResult sealed = seal(sv(line), sv(devPublicKey()));
    QVERIFY(sealed.encrypted);
    // Even this nearly incompressible line must fit within the limit that unseal applies.
    QVERIFY2(sealed.text.size() <= kMaxSealedTextSize,
        qPrintable(QStringLiteral("%1 > %2").arg(sealed.text.size()).arg(kMaxSealedTextSize)));
    const BytesResult back = unseal(sealed.text, sv(devPrivateKey()));
    QVERIFY2(back.ok(), back.error.c_str());
    QCOMPARE(qb(back.bytes), line);
}

// No GUI application is needed for these cases.
QTEST_GUILESS_MAIN(TestPack)
#include "tst_pack.moc"

#pragma once

#include "quillet/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quillet::pack {
class DecryptionKey;
}

namespace quillet::scan {

// The office's private key: the whole content of "private.key", a CryptoAPI private-key blob of
// a 1024-bit RSA key.
struct PrivateKey {
    QByteArray blob;
    QString path; // where it was read from
    // The blob read for decryption once, by readPrivateKey, and shared by every copy of the key;
    // a key made otherwise has none and is read for each symbol.
    std::shared_ptr<const pack::DecryptionKey> decryption;
};

inline const QString kPrivateKeyFile = QStringLiteral("private.key");

// Where the key is looked for: "private.key" in the directory the last print run worked in, and
// in the working directory when nothing has been printed since the start.
QString privateKeyPath(const QString& printDirectory);

// Reads and checks the key file. A missing, unreadable or malformed file gives the message for
// the user, which names the file, with the file as its subject.
Result<PrivateKey> readPrivateKey(const QString& path);

// Why a symbol's text does not open.
enum class SymbolFault {
    None,
    Empty, // nothing was scanned
    NotOurs, // not a sealed text of this program, or a damaged or partial scan of one
    WrongKey, // sealed, but for another key: none of its blocks opens with ours
};

// A symbol's text with its Base64 decoded and every 128-byte block decrypted: a piece of a
// section's compressed layer. A section printed as one symbol gives the whole compressed layer;
// one printed as several gives one piece per symbol, each opening on its own.
struct OpenedSymbol {
    SymbolFault fault = SymbolFault::None;
    QByteArray plain;
};

// Line ends and blanks that a scanner adds around the text are ignored.
OpenedSymbol openSymbol(QByteArrayView text, const PrivateKey& key);

// How far a compressed layer (a gzip member) goes.
enum class StreamState {
    Complete, // the member ends, and its check value and length match
    Incomplete, // a good beginning: more pieces must follow
    Broken, // not a gzip member, or damaged, or longer than a section line can be
};
struct StreamCheck {
    StreamState state = StreamState::Broken;
    QByteArray text; // what inflates so far (the whole line when complete)
};
StreamCheck checkStream(QByteArrayView compressed);

bool startsStream(QByteArrayView plain);

// Why a symbol's text gave no line: the fault, and the message for the user that says it.
struct SymbolFailure : Error {
    SymbolFault fault = SymbolFault::NotOurs;
};

// The whole unseal of one symbol's text into its section line (code page 1251 bytes). A sealed
// text that decrypts but does not decompress is NotOurs.
Result<QByteArray, SymbolFailure> unsealLine(QByteArrayView text, const PrivateKey& key);

} // namespace quillet::scan

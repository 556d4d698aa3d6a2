#pragma once

#include "quillet/Messages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace quillet {

// The Bank of Russia directory of bank identification codes ("bik.csv"): code page 1251, one
// bank a line, nine ";"-separated fields: code, name, postal code, region, kind of settlement,
// settlement, street address, settlement centre's code, correspondent account.
struct BankEntry {
    QString code;
    QString name;
    QString address; // "region, kind. settlement, street"

    bool operator==(const BankEntry&) const = default;
};

class BankDirectory {
public:
    // Takes the directory text; it is read into banks when they are first asked for (a lookup,
    // the list), not here, so that holding a directory nobody uses costs only its text. Empty
    // lines and lines too short to name a bank are skipped; a field past the seventh (the street)
    // is never split off. Once read, memory grows with the banks kept, not with the text read.
    // Copies share the banks read; reading is safe from several threads.
    static BankDirectory fromText(const QByteArray& cp1251Text);
    // Reads the text from the file at `path` (a regular file within `limit`) when the banks are
    // first asked for, so that until then the directory holds no text at all. A file that can no
    // longer be read then gives no banks, and its message goes to `messages`, which must outlive
    // the directory.
    static BankDirectory fromFile(const QString& path, qint64 limit, MessageSink& messages);

    // "name, address" of the first bank whose code equals `code` exactly, or an empty text.
    QString lookUp(const QString& code) const;

    const QList<BankEntry>& entries() const;
    bool isEmpty() const { return entries().isEmpty(); }

private:
    struct Banks;
    std::shared_ptr<Banks> m_banks;
};

// The currency classifier ("okv.csv"): letter code; numeric code; Russian name.
struct CurrencyEntry {
    QString letterCode;
    int numericCode = 0; // 0 when the field is not a decimal number
    QString name;

    bool operator==(const CurrencyEntry&) const = default;
};

class CurrencyClassifier {
public:
    static CurrencyClassifier fromText(const QByteArray& cp1251Text);

    // The name of the first currency with this numeric code, or an empty text.
    QString lookUp(int numericCode) const;

    const QList<CurrencyEntry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<CurrencyEntry> m_entries;
};

inline const QString kBankDirectoryFile = QStringLiteral("bik.csv");
inline const QString kCurrencyClassifierFile = QStringLiteral("okv.csv");

// Start-up loading: the file in `directory` is used as it is when it exists; otherwise it is
// written out from the program's resources first. Only a regular file within its limit is read
// (kBankDirectoryLimit, kCurrencyClassifierLimit); one that cannot be provided or read gives an
// empty list and a message saying why; start-up goes on. The bank directory is checked here and
// read when a bank is first looked up (BankDirectory::fromFile).
CurrencyClassifier loadCurrencyClassifier(const QString& directory, MessageSink& messages);
BankDirectory loadBankDirectory(const QString& directory, MessageSink& messages);

} // namespace quillet

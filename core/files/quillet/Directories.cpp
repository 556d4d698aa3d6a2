#include "quillet/Directories.h"

#include "quillet/Cp1251.h"
#include "quillet/ResourceExtractor.h"

#include "quillet/Files.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace quillet {

namespace {

// Calls `take` with the first `fieldCount` fields of every line that has at least `minimum`
// fields (with fewer when the line has fewer than `fieldCount`). Fields past those are never split
// off nor decoded, so that a line of a hundred million ";" costs no more than the fields kept,
// and a line too short to keep costs no decoding at all.
template <typename Take> void forEachLine(const QByteArray& text, int minimum, int fieldCount, Take take)
{
    const QByteArrayView all(text);
    Cp1251Decoder decoder;
    QStringList fields;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Where the kept fields end: at the ";" after the last of them, or at the line end.
        qsizetype keptEnd = 0;
        int found = 0;
        while (found < fieldCount) {
            ++found;
            const qsizetype separator = line.indexOf(';', keptEnd);
            if (separator < 0 || found == fieldCount) {
                keptEnd = separator < 0 ? line.size() : separator;
                break;
            }
            keptEnd = separator + 1;
        }
        if (found < minimum)
            continue;
        const QString kept = decoder.decode(line.first(keptEnd));
        fields.clear();
        for (QStringView field : QStringView(kept).split(u';'))
            fields.append(field.toString());
        take(fields);
    }
}

QString readErrorText(const QString& path, const Error& error)
{
    return QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(path, error.message);
}

// The directory file in `directory`, written out from the program's resources first when it is
// missing: its path, or "" (with the message) when it cannot be written out.
QString provideDirectoryFile(
    const QString& directory, const QString& fileName, const QString& resourceName, MessageSink& messages)
{
    const QString path = QDir(directory).filePath(fileName);
    if (!QFileInfo::exists(path) && ResourceExtractor(path, resourceName, messages) != 0)
        return {};
    return path;
}

QByteArray readDirectoryFile(const QString& path, qint64 limit, MessageSink& messages)
{
    const Result<QByteArray> read = readBoundedFile(path, limit);
    if (!read.ok()) {
        messages.error(readErrorText(path, read.error()));
        return {};
    }
    return read.value();
}

} // namespace

struct BankDirectory::Banks {
    QByteArray text; // until read
    // Or the file the text is read from when the banks are first asked for.
    QString path;
    qint64 limit = 0;
    MessageSink* messages = nullptr;
    std::once_flag read;
    QList<BankEntry> entries;
};

BankDirectory BankDirectory::fromText(const QByteArray& cp1251Text)
{
    BankDirectory directory;
    directory.m_banks = std::make_shared<Banks>();
    directory.m_banks->text = cp1251Text;
    return directory;
}

BankDirectory BankDirectory::fromFile(const QString& path, qint64 limit, MessageSink& messages)
{
    BankDirectory directory;
    directory.m_banks = std::make_shared<Banks>();
    directory.m_banks->path = path;
    directory.m_banks->limit = limit;
    directory.m_banks->messages = &messages;
    return directory;
}

const QList<BankEntry>& BankDirectory::entries() const
{
    static const QList<BankEntry> none;
    if (!m_banks)
        return none;
    Banks& banks = *m_banks;
    std::call_once(banks.read, [&banks] {
        if (!banks.path.isEmpty())
            banks.text = readDirectoryFile(banks.path, banks.limit, *banks.messages);
        // Code, name, postal code, region, kind of settlement, settlement, street: the rest is
        // not kept.
        forEachLine(banks.text, 6, 7, [&](const QStringList& f) {
            QString address = f[3] + QStringLiteral(", ") + f[4] + QStringLiteral(". ") + f[5];
            if (f.size() > 6)
                address += QStringLiteral(", ") + f[6];
            banks.entries.append({ f[0], f[1], address });
        });
        banks.text = QByteArray();
    });
    return banks.entries;
}

QString BankDirectory::lookUp(const QString& code) const
{
    for (const BankEntry& entry : entries())
        if (entry.code == code)
            return entry.name + QStringLiteral(", ") + entry.address;
    return {};
}

CurrencyClassifier CurrencyClassifier::fromText(const QByteArray& cp1251Text)
{
    CurrencyClassifier classifier;
    forEachLine(cp1251Text, 3, 3, [&](const QStringList& f) {
        bool ok = false;
        const int code = f[1].toInt(&ok, 10);
        classifier.m_entries.append({ f[0], ok ? code : 0, f[2] });
    });
    return classifier;
}

QString CurrencyClassifier::lookUp(int numericCode) const
{
    for (const CurrencyEntry& entry : m_entries)
        if (entry.numericCode == numericCode)
            return entry.name;
    return {};
}

CurrencyClassifier loadCurrencyClassifier(const QString& directory, MessageSink& messages)
{
    const QString path
        = provideDirectoryFile(directory, kCurrencyClassifierFile, kCurrencyClassifierResource, messages);
    return CurrencyClassifier::fromText(
        path.isEmpty() ? QByteArray() : readDirectoryFile(path, kCurrencyClassifierLimit, messages));
}

BankDirectory loadBankDirectory(const QString& directory, MessageSink& messages)
{
    // Provided and checked now, so that a file that cannot be read is told at start-up; read when
    // a bank is first looked up, so that the window does not hold a megabyte of text until then.
    const QString path
        = provideDirectoryFile(directory, kBankDirectoryFile, kBankDirectoryResource, messages);
    if (path.isEmpty())
        return BankDirectory::fromText(QByteArray());
    if (const Result<std::unique_ptr<QFile>> opened = openBoundedFile(path, kBankDirectoryLimit);
        !opened.ok()) {
        messages.error(readErrorText(path, opened.error()));
        return BankDirectory::fromText(QByteArray());
    }
    return BankDirectory::fromFile(path, kBankDirectoryLimit, messages);
}

} // namespace quillet

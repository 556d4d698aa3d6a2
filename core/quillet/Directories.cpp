/*
 * Loads the bank directory and the currency classifier from semicolon-separated code page 1251
 * text files in a given folder. A file that is missing there is first extracted from a resource.
 * Each fromText parses lines through forEachLine and keeps the entries in file order. Each lookUp
 * scans them linearly and returns the first match, or an empty string when none matches. A file
 * that cannot be read gives an empty directory, not an error.
 */
#include "quillet/Directories.h"

#include "quillet/Cp1251.h"
#include "quillet/ResourceExtractor.h"

#include <QDir>
#include <QFile>

namespace quillet {

namespace {

// Calls `take` with the fields of every non-empty line.
template <typename Take>
void forEachLine(const QByteArray& text, Take take)
{
    const QString decoded = fromCp1251(text);
    qsizetype start = 0;
    while (start < decoded.size()) {
        // Lines are split at LF and a trailing CR is dropped, so both LF and CR LF files read the
        // same. Setting start to end + 1 past the last line ends the loop.
        qsizetype end = decoded.indexOf(u'\n', start);
        if (end < 0)
            end = decoded.size();
        QStringView line = QStringView(decoded).sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty()) {
            QStringList fields;
            for (QStringView field : line.split(u';'))
                fields.append(field.toString());
            take(fields);
        }
        start = end + 1;
    }
}

QByteArray readDirectoryFile(const QString& directory, const QString& fileName,
                             const QString& resourceName, MessageSink& messages)
{
    const QString path = QDir(directory).filePath(fileName);
    // ResourceExtractor is used only when the file is absent. A nonzero result leaves nothing to
    // read, so empty bytes are returned.
    if (!QFile::exists(path) && ResourceExtractor(path, resourceName, messages) != 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

BankDirectory BankDirectory::fromText(const QByteArray& cp1251Text)
{
    BankDirectory directory;
    forEachLine(cp1251Text, [&](const QStringList& f) {
        if (f.size() < 6)
            return;
        // Field 0 is the code and field 1 the name. Fields 3, 4 and 5 are joined as "f3, f4. f5",
        // and field 6 is added after a comma when present. A line with fewer than six fields is
        // skipped.
        QString address = f[3] + QStringLiteral(", ") + f[4] + QStringLiteral(". ") + f[5];
        if (f.size() > 6)
            address += QStringLiteral(", ") + f[6];
        directory.m_entries.append({f[0], f[1], address});
    });
    return directory;
}

QString BankDirectory::lookUp(const QString& code) const
{
    for (const BankEntry& entry : m_entries)
        if (entry.code == code)
            return entry.name + QStringLiteral(", ") + entry.address;
    return {};
}

CurrencyClassifier CurrencyClassifier::fromText(const QByteArray& cp1251Text)
{
    CurrencyClassifier classifier;
    forEachLine(cp1251Text, [&](const QStringList& f) {
        if (f.size() < 3)
            return;
        bool ok = false;
        // A code that is not a decimal integer is stored as 0, so lookUp(0) can return that
        // entry's name.
        const int code = f[1].toInt(&ok, 10);
        classifier.m_entries.append({f[0], ok ? code : 0, f[2]});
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
    return CurrencyClassifier::fromText(
        readDirectoryFile(directory, kCurrencyClassifierFile, kCurrencyClassifierResource, messages));
}

BankDirectory loadBankDirectory(const QString& directory, MessageSink& messages)
{
    return BankDirectory::fromText(
        readDirectoryFile(directory, kBankDirectoryFile, kBankDirectoryResource, messages));
}

} // namespace quillet

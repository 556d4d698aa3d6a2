/*
 * Decides whether the working directory can take files, writes the start-up notice for it, and
 * loads the two directories with that decision. For each directory file the protected folder
 * lacks, loading falls back to the copy built into the program.
 */
#include "quillet/app/WriteProtection.h"

#include "quillet/ResourceExtractor.h"

#include <QDir>
#include <QFile>

#include <sys/statvfs.h>
#include <unistd.h>

namespace quillet::app {

bool isWriteProtected(const QString& directory)
{
    // statvfs and access take the path in the local 8-bit file-name encoding.
    const QByteArray path = QFile::encodeName(directory);
    struct statvfs fs { };
    // A failed statvfs does not count as protection on its own; the access check below still
    // decides.
    if (statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
        return true;
    // access also fails for a directory that does not exist, so such a path is reported as
    // write-protected.
    return access(path.constData(), W_OK) != 0;
}

QString writeProtectedMessage(const QString& directory)
{
    return QStringLiteral("Автоматическая запись на диск «%1» невозможна, диск защищён от записи: справка "
                          "не будет сохраняться. Обратитесь к администратору, чтобы в эту папку можно было "
                          "писать.")
        .arg(directory);
}

void loadDirectories(const QString& directory, bool writeProtected, MessageSink& messages,
    CurrencyClassifier& currencies, BankDirectory& banks)
{
    const QDir dir(directory);
    // The currency classifier and the bank directory are chosen separately. A protected folder
    // that holds only one of the files reads that one from disk.
    if (writeProtected && !QFile::exists(dir.filePath(kCurrencyClassifierFile)))
        currencies = CurrencyClassifier::fromText(resourceBytes(kCurrencyClassifierResource));
    else
        currencies = loadCurrencyClassifier(directory, messages);
    if (writeProtected && !QFile::exists(dir.filePath(kBankDirectoryFile)))
        banks = BankDirectory::fromText(resourceBytes(kBankDirectoryResource));
    else
        banks = loadBankDirectory(directory, messages);
}

} // namespace quillet::app

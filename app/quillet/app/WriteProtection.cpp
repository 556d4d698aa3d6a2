#include "quillet/app/WriteProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>
#include <unistd.h>

namespace quillet::app {

bool isWriteProtected(const QString& directory)
{
    const QByteArray path = QFile::encodeName(directory);
    struct statvfs fs {};
    if (statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
        return true;
    return access(path.constData(), W_OK) != 0;
}

QString writeProtectedMessage(const QString& directory)
{
    QString path = QFileInfo(directory).canonicalFilePath();
    if (path.isEmpty())
        path = QDir(directory).absolutePath();
    return QStringLiteral("Автоматическая запись на диск ") + QDir::toNativeSeparators(path)
        + QStringLiteral(" невозможна, диск защищен от записи.");
}

} // namespace quillet::app

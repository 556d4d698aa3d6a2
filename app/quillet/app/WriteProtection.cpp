#include "quillet/app/WriteProtection.h"

#include <QFile>

#include <sys/statvfs.h>
#include <unistd.h>

namespace quillet::app {

bool isWriteProtected(const QString& directory)
{
    const QByteArray path = QFile::encodeName(directory);
    struct statvfs fs { };
    if (statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
        return true;
    return access(path.constData(), W_OK) != 0;
}

QString writeProtectedMessage(const QString& directory)
{
    return QStringLiteral("Автоматическая запись на диск «%1» невозможна, диск защищён от записи: справка "
                          "не будет сохраняться. Обратитесь к администратору, чтобы в эту папку можно было "
                          "писать.")
        .arg(directory);
}

} // namespace quillet::app

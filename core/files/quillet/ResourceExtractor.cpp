/*
 * Reads files built into the program as Qt resources under ":/", either as bytes or copied to a
 * file on disk.
 */
#include "quillet/ResourceExtractor.h"

#include "quillet/FileWriting.h"

#include <QFile>

namespace quillet {

namespace {

QString resourcePath(const QString& resourceName)
{
    return QStringLiteral(":/") + resourceName;
}

} // namespace

QByteArray resourceBytes(const QString& resourceName)
{
    QFile resource(resourcePath(resourceName));
    // A resource that cannot be opened gives the same empty bytes as a missing one.
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

int ResourceExtractor(const QString& fileName, const QString& resourceName, MessageSink& messages)
{
    QFile resource(resourcePath(resourceName));
    if (!resource.exists()) {
        messages.error(QStringLiteral("В программе нет встроенного файла «%1»: программа установлена не "
                                      "полностью. Переустановите её или обратитесь к администратору.")
                           .arg(resourceName));
        return -1;
    }
    if (!resource.open(QIODevice::ReadOnly)) {
        messages.error(QStringLiteral("Не удалось прочитать встроенный файл программы «%1». Переустановите "
                                      "программу или обратитесь к администратору.")
                           .arg(resourceName));
        return -1;
    }
    const QByteArray bytes = resource.readAll();
    // An empty resource is refused before any file is touched.
    if (bytes.isEmpty()) {
        messages.error(QStringLiteral("Размер ресурса ") + resourceName
            + QStringLiteral(" равен нулю,  код ошибки:") + QStringLiteral("ресурс пуст"));
        return -1;
    }

    const Result<void, WriteFailure> written = writeWholeFile(fileName, bytes);
    // A failure at the Write stage returns -1 with no message, while a failure at any other stage
    // is reported with the writer's message.
    if (!written.ok() && written.error().stage != WriteStage::Write)
        messages.error(QStringLiteral("Не смогли создать файл ") + fileName
            + QStringLiteral(", обратитесь к системному администратору,  код ошибки:")
            + written.error().message);
    return written.ok() ? 0 : -1;
}

} // namespace quillet

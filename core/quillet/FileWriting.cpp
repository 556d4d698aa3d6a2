/*
 * Writes bytes through QSaveFile, so the target file changes only when commit succeeds. The
 * returned WriteFailure tells whether opening, writing or committing failed.
 */
#include "quillet/FileWriting.h"

#include <QSaveFile>

namespace quillet {

std::optional<WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return WriteFailure{WriteStage::Open, file.errorString()};
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        // A write that returns zero or less with no device error is taken as a full disk.
        // cancelWriting makes the save file discard its temporary copy, so the old file stays.
        if (n <= 0) {
            const QString reason = file.error() == QFileDevice::NoError
                ? QStringLiteral("запись прервана (нет места на диске?)")
                : file.errorString();
            file.cancelWriting();
            return WriteFailure{WriteStage::Write, reason};
        }
        written += n;
    }
    if (!file.commit())
        return WriteFailure{WriteStage::Commit, file.errorString()};
    return std::nullopt;
}

} // namespace quillet

#pragma once
// Files that a reader must refuse without waiting or reading without bound: each made at a path
// the reader is then pointed at.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <sys/stat.h>

namespace quillet::testing {

enum class Hostile {
    Endless, // a link to /dev/zero
    Fifo, // a named pipe that nobody writes into
    Directory, // a folder under the file's name
    Oversized, // one byte past the limit (sparse: nothing is written)
};

// The reason the reader should give.
inline QString hostileReason(Hostile kind, qint64 limit)
{
    switch (kind) {
    case Hostile::Endless:
    case Hostile::Fifo:
        return QStringLiteral("это не обычный файл");
    case Hostile::Directory:
        return QStringLiteral("это папка, а не файл");
    case Hostile::Oversized:
        break;
    }
    return QStringLiteral("файл больше %1\u00A0МБ").arg(limit / (1024 * 1024));
}

inline bool makeHostile(Hostile kind, const QString& path, qint64 limit)
{
    switch (kind) {
    case Hostile::Endless:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Hostile::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Hostile::Directory:
        return QDir().mkdir(path);
    case Hostile::Oversized: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(limit + 1);
    }
    }
    return false;
}

// One row per kind, for a test whose data has the columns "kind" (int) and "reason" (QString).
inline void addHostileRows(qint64 limit)
{
    QTest::newRow("endless") << int(Hostile::Endless) << hostileReason(Hostile::Endless, limit);
    QTest::newRow("fifo") << int(Hostile::Fifo) << hostileReason(Hostile::Fifo, limit);
    QTest::newRow("directory") << int(Hostile::Directory) << hostileReason(Hostile::Directory, limit);
    QTest::newRow("oversized") << int(Hostile::Oversized) << hostileReason(Hostile::Oversized, limit);
}

} // namespace quillet::testing

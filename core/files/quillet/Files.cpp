#include "quillet/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

using namespace Qt::StringLiterals;

namespace {

// Reads from `fd` until the end or until more than `limit` bytes came; false on a read error.
bool readUpTo(int fd, qint64 limit, QByteArray& bytes, int& error)
{
    static constexpr qint64 kStep = 64 * 1024;
    for (;;) {
        const qint64 room = qMin(kStep, limit + 1 - bytes.size());
        if (room <= 0)
            return true;
        const qsizetype start = bytes.size();
        bytes.resize(start + room);
        const ssize_t n = ::read(fd, bytes.data() + start, size_t(room));
        if (n < 0) {
            bytes.resize(start);
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        bytes.resize(start + n);
        if (n == 0)
            return true;
    }
}

} // namespace

QString tooLargeText(qint64 limit)
{
    return QStringLiteral("файл больше %1\u00A0МБ").arg(limit / kMegabyte);
}

namespace {

// Opens `path` for reading if it is a regular file of at most `limit` bytes: the descriptor, or
// -1 and the reason. Opened without blocking, so that a pipe with no writer does not hold us up;
// what it is gets decided on the opened file, so that it cannot change between the look and the
// read.
int openRegularFile(const QString& path, qint64 limit, qint64& size, QString& error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = fileErrorText(errno);
        return -1;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        error = fileErrorText(errno);
    else if (S_ISDIR(info.st_mode))
        error = fileErrorText(EISDIR);
    else if (!S_ISREG(info.st_mode))
        error = QStringLiteral("это не обычный файл");
    else if (info.st_size > limit)
        error = tooLargeText(limit);
    if (!error.isEmpty()) {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

} // namespace

Result<QByteArray> readBoundedFile(const QString& path, qint64 limit)
{
    QString error;
    qint64 size = 0;
    const int fd = openRegularFile(path, limit, size, error);
    if (fd < 0)
        return Error { error, path };
    QByteArray bytes;
    bytes.reserve(qsizetype(size));
    int readError = 0;
    if (!readUpTo(fd, limit, bytes, readError))
        error = fileErrorText(readError);
    else if (bytes.size() > limit) // it grew while we read it
        error = tooLargeText(limit);
    ::close(fd);
    if (!error.isEmpty())
        return Error { error, path };
    return bytes;
}

Result<std::unique_ptr<QFile>> openBoundedFile(const QString& path, qint64 limit)
{
    QString error;
    qint64 size = 0;
    const int fd = openRegularFile(path, limit, size, error);
    if (fd < 0)
        return Error { error, path };
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Error { fileErrorText(EIO), path };
    }
    return file;
}

Result<QByteArray> readBoundedStream(QIODevice& device, qint64 limit)
{
    QByteArray bytes;
    // A pipe may hand over its bytes in pieces: read on until the end, never asking for more
    // than one byte past the limit.
    for (;;) {
        const QByteArray more = device.read(limit + 1 - bytes.size());
        if (more.isEmpty()) {
            if (device.waitForReadyRead(-1))
                continue;
            break;
        }
        bytes += more;
        if (bytes.size() > limit)
            return Error { tooLargeText(limit), QString() };
    }
    return bytes;
}

QString fileErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("нет такого файла или папки");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    case ENOTDIR:
        return QStringLiteral("в пути есть файл на месте папки");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа");
    case EROFS:
        return QStringLiteral("диск защищён от записи");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("нет места на диске");
    case EFBIG:
        return QStringLiteral("файл превысил допустимый размер");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case EIO:
        return QStringLiteral("ошибка чтения или записи на диске");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят");
    case ELOOP:
        return QStringLiteral("ссылки на файл ведут по кругу");
    case EXDEV:
        return QStringLiteral("файл на другом диске");
    case EINVAL:
        return QStringLiteral("недопустимое имя файла");
    default:
        break;
    }
    return QStringLiteral("системная ошибка %1").arg(errorNumber);
}

QString printableText(const QString& text, bool keepLineEnds)
{
    QString shown = text;
    for (QChar& c : shown) {
        if (keepLineEnds && (c == u'\n' || c == u'\t'))
            continue;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            c = u'?';
    }
    return shown;
}

Result<void> makePrivateFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString sofar;
    for (const QString& part : parts) {
        sofar += u'/' + part;
        const QByteArray name = QFile::encodeName(sofar);
        if (::mkdir(name.constData(), 0700) == 0) {
            ::chmod(name.constData(), 0700); // the umask may have taken more
            continue;
        }
        if (errno != EEXIST)
            return Error { fileErrorText(errno), path };
        struct stat info { };
        if (::stat(name.constData(), &info) != 0)
            return Error { fileErrorText(errno), path };
        if (!S_ISDIR(info.st_mode))
            return Error { fileErrorText(ENOTDIR), path };
    }
    return {};
}

bool isTrustedToRun(const QString& path)
{
    const auto trusted = [](const QString& entry) {
        struct stat info { };
        if (::stat(QFile::encodeName(entry).constData(), &info) != 0)
            return false;
        const bool ownOwner = info.st_uid == ::geteuid() || info.st_uid == 0;
        return ownOwner && !(info.st_mode & (S_IWGRP | S_IWOTH));
    };
    const QFileInfo file(path);
    return trusted(file.absoluteFilePath()) && trusted(file.absolutePath());
}

bool liesDirectlyIn(const QString& path, const QString& folder)
{
    const QFileInfo info(path);
    return !info.fileName().isEmpty() && info.fileName() != u"."_s && info.fileName() != u".."_s
        && QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

void failWritesPastTheSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool isOwnTemporaryName(const QString& fileName)
{
    static const QString prefix = QString::fromUtf16(kTemporaryPrefix);
    if (fileName.size() != kTemporaryNameLength || !fileName.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < fileName.size(); ++i) {
        const char16_t c = fileName[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

int removeStaleTemporaries(const QString& directory)
{
    // A writer locks its temporary file from the moment it creates it until it closes it, so an
    // unlocked one is left over from a killed one. The few seconds of grace cover the instant
    // between creating and locking; a file system without locks falls back on the file's age.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime grace = now.addSecs(-5);
    const QDateTime unlockable = now.addSecs(-60);
    int removed = 0;
    const QFileInfoList entries
        = QDir(directory).entryInfoList({ QString::fromUtf16(kTemporaryPrefix) + QStringLiteral("??????") },
            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QDateTime modified = entry.lastModified().toUTC();
        if (!isOwnTemporaryName(entry.fileName()) || modified > grace)
            continue;
        const QByteArray path = QFile::encodeName(entry.absoluteFilePath());
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only files of this user: in a shared folder another user's file is none of ours.
        struct stat info { };
        bool stale = false;
        const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
        if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || folder) || info.st_uid != ::geteuid())
            stale = false;
        else if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            stale = true;
        else if (errno != EWOULDBLOCK)
            stale = modified < unlockable;
        // Removed while still locked, so that no writer can take the name in between.
        if (stale && folder) {
            removeFolderOfOurs(fd, path);
            ++removed;
        } else if (stale && ::unlink(path.constData()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

void removeFolderOfOurs(int fd, const QByteArray& path)
{
    // The names are read from the open folder itself, and each is removed relative to it: a
    // folder swapped for a link meanwhile is not followed.
    const int listing = ::dup(fd);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    ::rewinddir(dir);
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    for (const QByteArray& name : std::as_const(names))
        ::unlinkat(fd, name.constData(), 0); // a folder inside is not ours to take: it stays
    ::rmdir(path.constData());
}

int fileNameByteLimit(const QString& folder)
{
    const long limit = ::pathconf(
        QFile::encodeName(folder.isEmpty() ? QDir::currentPath() : folder).constData(), _PC_NAME_MAX);
    return limit > 0 && limit < 4096 ? int(limit) : 255;
}

QString fitFileName(const QString& base, const QString& ending, int limit)
{
    const qsizetype room = limit - QFile::encodeName(ending).size();
    // Whole characters from the beginning while they fit, their bytes counted as the system
    // stores them: a letter of two halves (outside the basic plane) is never split.
    qsizetype used = 0;
    qsizetype cut = 0;
    while (cut < base.size()) {
        const qsizetype step
            = base[cut].isHighSurrogate() && cut + 1 < base.size() && base[cut + 1].isLowSurrogate() ? 2 : 1;
        const qsizetype bytes = QStringView(base).mid(cut, step).toUtf8().size();
        if (used + bytes > room)
            break;
        used += bytes;
        cut += step;
    }
    return base.left(cut) + ending;
}

} // namespace quillet

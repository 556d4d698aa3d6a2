#include "quillet/FileWriting.h"

#include "quillet/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

namespace {

// Creates a temporary file of ours (kTemporaryPrefix and six letters or digits) in `directory`,
// new and empty, readable and writable by the user alone whatever the umask (what we write is
// personal data), and locked; -1 with errno set when it cannot. Its name does not grow with the
// target's, so a target whose name just fits the file system still gets one.
int createTemporary(const QByteArray& directory, QByteArray& name)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray prefix = directory + '/' + QString::fromUtf16(kTemporaryPrefix).toLatin1();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            // Held until the file is closed, so that the clean-up can tell a save that is still
            // writing from one that was killed (removeStaleTemporaries).
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAllBytes(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) { // no progress and no reason: a full device
            errno = ENOSPC;
            return false;
        }
        written += n;
    }
    return true;
}

// Makes the rename itself survive a power cut. Not every file system can flush a folder; the file
// is already in place then, so a failure here is not a failed save.
void syncDirectory(const QByteArray& directory)
{
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

Result<void, WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access)
{
    // The path is written as given: a link at it is replaced by the file, never followed, so that
    // a link that someone else put into a shared folder cannot send the statement onto a file
    // of the user's somewhere else.
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray directory = QFile::encodeName(info.absolutePath());
    struct stat old { };
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return WriteFailure { { fileErrorText(EISDIR), path }, WriteStage::Open };
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return WriteFailure { { QStringLiteral("это не обычный файл"), path }, WriteStage::Open };
    // In a folder that others may write to, without the sticky bit that keeps them from
    // renaming or removing our files, another user can swap the file between our write and our
    // rename: nothing is written there.
    struct stat folder { };
    if (::stat(directory.constData(), &folder) == 0 && !(folder.st_mode & S_ISVTX)
        && ((folder.st_mode & S_IWOTH) || ((folder.st_mode & S_IWGRP) && folder.st_gid != ::getegid())))
        return WriteFailure { { QStringLiteral(
                                    "в папку «%1» могут писать другие пользователи, и файл в ней "
                                    "могут подменить; выберите свою папку (например, домашнюю) или "
                                    "попросите администратора закрыть эту папку для записи другим")
                                      .arg(QDir::toNativeSeparators(info.absolutePath())),
                                  path },
            WriteStage::Open };
    // What a killed save or print left behind in this folder goes first.
    removeStaleTemporaries(info.absolutePath());

    QByteArray temporary;
    const int fd = createTemporary(directory, temporary);
    if (fd < 0)
        return WriteFailure { { fileErrorText(errno), path }, WriteStage::Open };
    const auto fail = [&](WriteStage stage, int error, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temporary.constData());
        return WriteFailure { { fileErrorText(error), path }, stage };
    };

    // A replaced file keeps its permissions (a link replaced is not a file of ours).
    const mode_t everyoneReads = access == FileAccess::Public ? 0644 : 0;
    if (exists && S_ISREG(old.st_mode))
        ::fchmod(fd, (old.st_mode & 07777) | everyoneReads);
    else if (everyoneReads)
        ::fchmod(fd, everyoneReads);
    if (!writeAllBytes(fd, bytes))
        return fail(WriteStage::Write, errno, true);
    // The bytes reach the disk before the name moves over to them: otherwise a power cut can leave
    // the new name on an empty file, and the old declaration gone.
    if (::fsync(fd) != 0)
        return fail(WriteStage::Write, errno, true);
    if (::close(fd) != 0)
        return fail(WriteStage::Write, errno, false);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(WriteStage::Commit, errno, false);
    syncDirectory(directory);
    return {};
}

Result<std::unique_ptr<TemporaryFolder>> TemporaryFolder::create(const QString& folder)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray prefix = QFile::encodeName(QDir(folder).absolutePath()) + '/'
        + QString::fromUtf16(kTemporaryPrefix).toLatin1();
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = prefix;
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return Error { fileErrorText(errno), folder };
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            ::rmdir(name.constData());
            return Error { fileErrorText(error), folder };
        }
        ::flock(fd, LOCK_EX);
        return std::unique_ptr<TemporaryFolder>(new TemporaryFolder(name, fd));
    }
    return Error { fileErrorText(EEXIST), folder };
}

TemporaryFolder::TemporaryFolder(QByteArray path, int fd)
    : m_path(std::move(path))
    , m_fd(fd)
{ }

TemporaryFolder::~TemporaryFolder()
{
    removeFolderOfOurs(m_fd, m_path);
    ::close(m_fd);
}

Result<int> createUnnamedFile(const QString& folder)
{
    const QByteArray directory = QFile::encodeName(QDir(folder).absolutePath());
    // A file with no name at all, where the file system offers one: nothing is left of it after
    // a kill.
    const int unnamed = ::open(directory.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0)
        return unnamed;
    // Else a temporary of ours, its name removed at once; a kill in between leaves a name that
    // removeStaleTemporaries knows.
    QByteArray name;
    const int fd = createTemporary(directory, name);
    if (fd < 0)
        return Error { fileErrorText(errno), folder };
    ::unlink(name.constData());
    return fd;
}

} // namespace quillet

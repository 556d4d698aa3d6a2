/*
 * Checks isWriteProtected on a temporary folder, on a path that does not exist, and on two
 * subfolders whose permissions allow or deny writing. An ordinary user checks the subfolders
 * directly. Under root, a forked child gives up root, runs both checks and packs the two answers
 * into its exit status, which the parent then unpacks.
 */
#include "quillet/app/WriteProtection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace quillet::app;
using namespace Qt::StringLiterals;

class TestWriteProtection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writeProtectionOfDirectories();
};

void TestWriteProtection::writeProtectionOfDirectories()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!isWriteProtected(dir.path()));
    // A path that does not exist counts as write-protected.
    QVERIFY(isWriteProtected(dir.filePath(u"missing"_s)));

    // A directory the user may not write into. Root may write anywhere, so the check runs as an
    // ordinary user then.
    QVERIFY(QFile::setPermissions(dir.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    const QString readOnly = dir.filePath(u"ro"_s);
    const QString writable = dir.filePath(u"rw"_s);
    QVERIFY(QDir().mkdir(readOnly));
    QVERIFY(QDir().mkdir(writable));
    // Only read and execute are allowed, so the owner cannot create entries in this folder. The
    // parent folder keeps execute for others so that a different user can still reach both
    // subfolders.
    QVERIFY(QFile::setPermissions(readOnly,
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(writable,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther));
    // For an ordinary user the permissions apply directly, and no child process is needed.
    if (geteuid() != 0) {
        QVERIFY(isWriteProtected(readOnly));
        QVERIFY(!isWriteProtected(writable));
        return;
    }
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The group is changed first, since after setuid the process may no longer change its
        // group. A failure exits with 100, a value outside the 0 to 3 range of results.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        // Bit 1 is set if the read-only folder is protected, bit 2 if the writable one is. The
        // expected outcome is 1 | 0, which is 1.
        _exit((isWriteProtected(readOnly) ? 1 : 0) | (isWriteProtected(writable) ? 2 : 0));
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // Status 100 means the child could not drop to the other user, so the check cannot run here.
    if (WEXITSTATUS(status) == 100)
        QSKIP("cannot act as an ordinary user here");
    QCOMPARE(WEXITSTATUS(status), 1);
}

QTEST_GUILESS_MAIN(TestWriteProtection)
#include "tst_writeprotection.moc"

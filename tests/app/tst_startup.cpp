#include "quillet/app/Startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet::app;
using namespace Qt::StringLiterals;

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_started = QDir::currentPath();
        QVERIFY(m_tmp.isValid());
    }
    void cleanup() { QDir::setCurrent(m_started); }

    void workingDirectory_data()
    {
        QTest::addColumn<QString>("quilletHome");
        QTest::addColumn<QString>("expected"); // relative to the temporary folder
        QTest::newRow("unset: ~/Quillet") << QString() << u"home/Quillet"_s;
        QTest::newRow("absolute") << u"@/office/statements"_s << u"office/statements"_s;
        QTest::newRow("relative to the current folder") << u"mine"_s << u"here/mine"_s;
    }
    void workingDirectory()
    {
        QFETCH(QString, quilletHome);
        QFETCH(QString, expected);
        QVERIFY(QDir(m_tmp.path()).mkpath(u"here"_s));
        QVERIFY(QDir::setCurrent(m_tmp.filePath(u"here"_s)));
        quilletHome.replace(u'@', m_tmp.path());
        QCOMPARE(workingDirectoryFor(quilletHome, m_tmp.filePath(u"home"_s)), m_tmp.filePath(expected));
    }

    // A missing folder, however deep, is created and entered; an existing one keeps its files.
    void entersTheFolderCreatingIt()
    {
        const QString deep = m_tmp.filePath(u"home/user/Quillet"_s);
        QVERIFY(enterWorkingDirectory(deep).ok());
        QCOMPARE(QDir::currentPath(), deep);

        QFile file(u"Иванов.qlt"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir::setCurrent(m_started));
        QVERIFY(enterWorkingDirectory(deep).ok());
        QCOMPARE(QDir::currentPath(), deep);
        QVERIFY(QFile::exists(u"Иванов.qlt"_s));
    }

    // A file where the folder should be is neither replaced nor worked in: the user is told,
    // naming it, and the process stays where it was.
    void aFileInTheWayIsReported()
    {
        const QString path = m_tmp.filePath(u"Quillet"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("not a folder") > 0);
        file.close();

        const quillet::Result<void> entered = enterWorkingDirectory(path);
        QVERIFY(!entered.ok());
        QVERIFY2(entered.error().message.contains(path), qPrintable(entered.error().message));
        QCOMPARE(entered.error().subject, path);
        QCOMPARE(QDir::currentPath(), m_started);
        QVERIFY(QFileInfo(path).isFile());
    }

private:
    QTemporaryDir m_tmp;
    QString m_started;
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

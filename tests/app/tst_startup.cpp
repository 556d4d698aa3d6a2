/*
 * Tests the start-up helpers: the file dialog that offers a statement to load, how the working
 * folder is derived from a setting, and entering that folder. All tests share one temporary folder
 * that lives as long as the test object. init and cleanup record and restore the process's current
 * folder, because several tests change it.
 */
#include "quillet/app/Startup.h"
#include "quillet/app/WindowEnvironment.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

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

    // The start-up offer's file dialog: the newest statement is selected in the list, which has
    // the keyboard, so that Enter loads it; the names are shown whole.
    void fileDialogOffersTheNewestStatement()
    {
        const QStringList names { u"2010_04_28_Иванов_Петр_Сергеевич.qlt"_s,
            u"2010_04_30_Константинопольская_Александра_Владимировна.qlt"_s,
            u"2010_04_29_Иванова_Мария_Игоревна.qlt"_s };
        // Modification times: the first name gets base, the third base plus two hours, and the
        // second base plus five hours, so the second is the newest.
        const QDateTime base = QDateTime::currentDateTime().addDays(-3);
        for (int i = 0; i < names.size(); ++i) {
            QFile file(m_tmp.filePath(names[i]));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("1");
            file.close();
            // setFileTime needs an open file; the file is reopened for append so that nothing
            // written afterwards changes the time.
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(
                file.setFileTime(base.addSecs(3600 * (i == 1 ? 5 : i)), QFileDevice::FileModificationTime));
        }
        const QString newest = names[1];
        QString shownName;
        int nameWidth = 0;
        int neededWidth = 0;
        // The dialog blocks in its own event loop, so the checks run from a zero-delay timer that
        // fires inside that loop.
        QTimer::singleShot(0, [&] {
            const auto ready = [&] {
                auto* view = qobject_cast<QTreeView*>(QApplication::focusWidget());
                return view != nullptr && view->currentIndex().data().toString() == newest;
            };
            // Waits up to five seconds for a focused tree view whose current row is the newest
            // file.
            if (QTest::qWaitFor(ready, 5000)) {
                auto* view = qobject_cast<QTreeView*>(QApplication::focusWidget());
                shownName = view->currentIndex().data().toString();
                // The name column must be wider than the full text of the longest name.
                nameWidth = view->header()->sectionSize(0);
                neededWidth = view->fontMetrics().horizontalAdvance(newest);
            }
            QWidget* focus = QApplication::focusWidget();
            // Return accepts the dialog; if nothing has focus, the key goes to the modal dialog
            // itself.
            QTest::keyClick(focus != nullptr ? focus : QApplication::activeModalWidget(), Qt::Key_Return);
            // If the dialog is still open, a queued reject closes it so that chooseDeclarationFile
            // returns instead of hanging.
            if (QWidget* dialog = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        const QString chosen = chooseDeclarationFile(nullptr, m_tmp.path());
        QCOMPARE(shownName, newest);
        QVERIFY2(nameWidth > neededWidth, qPrintable(u"%1 < %2"_s.arg(nameWidth).arg(neededWidth)));
        QCOMPARE(chosen, m_tmp.filePath(newest));
    }

    void workingDirectory_data()
    {
        QTest::addColumn<QString>("quilletHome");
        QTest::addColumn<QString>("expected"); // relative to the temporary folder
        // With no setting, the folder is Quillet under the given home folder.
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
        // @ stands for the temporary folder, so the absolute row gets a real absolute path.
        quilletHome.replace(u'@', m_tmp.path());
        QCOMPARE(workingDirectoryFor(quilletHome, m_tmp.filePath(u"home"_s)), m_tmp.filePath(expected));
    }

    // A missing folder, however deep, is created and entered; an existing one keeps its files.
    void entersTheFolderCreatingIt()
    {
        const QString deep = m_tmp.filePath(u"home/user/Quillet"_s);
        QVERIFY(enterWorkingDirectory(deep).ok());
        QCOMPARE(QDir::currentPath(), deep);

        // A relative path, so the file lands in the folder just entered.
        QFile file(u"Иванов.qlt"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Leaves and enters again, to show that an existing folder is reused with its contents.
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
        // The current folder is unchanged after the failure.
        QCOMPARE(QDir::currentPath(), m_started);
        QVERIFY(QFileInfo(path).isFile());
    }

private:
    QTemporaryDir m_tmp;
    QString m_started;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

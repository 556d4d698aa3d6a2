#include "quillet/app/DefaultPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace Qt::StringLiterals;
using namespace quillet::app;

// The default printer asked in a child process: what the helper says, what happens when it
// fails, and that it is stopped with the window.
class TestDefaultPrinter : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A helper that runs `body` as a shell script.
    QString helper(const QString& name, const QString& body)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("#!/bin/sh\n" + body.toUtf8() + '\n');
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void answer_data()
    {
        QTest::addColumn<QString>("script"); // empty: there is no helper
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("name");
        QTest::newRow("a printer") << u"printf 'Office\\n'"_s << true << u"Office"_s;
        QTest::newRow("a name with spaces, in Russian")
            << u"printf 'Принтер в 204-м\\n'"_s << true << u"Принтер в 204-м"_s;
        QTest::newRow("none") << u"echo"_s << true << QString();
        QTest::newRow("fails") << u"printf 'Office\\n'; exit 1"_s << false << QString();
        QTest::newRow("crashes") << u"kill -SEGV $$"_s << false << QString();
        QTest::newRow("unfinished line") << u"printf 'Office'"_s << false << QString();
        QTest::newRow("two lines") << u"printf 'Office\\nKitchen\\n'"_s << false << QString();
        QTest::newRow("far too long")
            << u"head -c 100000 /dev/zero | tr '\\0' a; echo"_s << false << QString();
        QTest::newRow("missing") << QString() << false << QString();
    }

    void answer()
    {
        QFETCH(QString, script);
        QFETCH(bool, answered);
        QFETCH(QString, name);
        const QString program = script.isEmpty()
            ? m_dir.filePath(u"missing"_s)
            : helper(QString::fromLatin1(QTest::currentDataTag()), script);
        QObject window;
        QFuture<QString> future = askDefaultPrinter(program, &window);
        QTRY_VERIFY(future.isFinished());
        QCOMPARE(future.isCanceled(), !answered);
        if (answered)
            QCOMPARE(future.result(), name);
        // Nothing is asked without a helper.
        QVERIFY(askDefaultPrinter(QString(), &window).isCanceled());
    }

    void stoppedWithTheWindow()
    {
        // A helper that hangs (a printer on the network that never answers) is stopped when the
        // window closes, and no answer comes.
        const QString pidFile = m_dir.filePath(u"pid"_s);
        const QString program = helper(u"hangs"_s, u"echo $$ > '%1'; exec sleep 60"_s.arg(pidFile));
        auto window = std::make_unique<QObject>();
        QFuture<QString> future = askDefaultPrinter(program, window.get());
        QTRY_VERIFY(QFile(pidFile).size() > 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(file.readAll().trimmed().toInt());
        QVERIFY(pid > 0);
        QVERIFY(!future.isFinished());
        window.reset();
        QVERIFY(future.isCanceled());
        QVERIFY(!QFile::exists(u"/proc/%1"_s.arg(pid)));
    }

    void helperOfTheBuild()
    {
        // The program's own helper is found and answers, a printer or "" (there may be no CUPS
        // here at all).
        const QString program = defaultPrinterHelper();
        QVERIFY(!program.isEmpty());
        QObject window;
        QFuture<QString> future = askDefaultPrinter(program, &window);
        QTRY_VERIFY(future.isFinished());
        QVERIFY(!future.isCanceled());
    }
};

QTEST_GUILESS_MAIN(TestDefaultPrinter)
#include "tst_defaultprinter.moc"

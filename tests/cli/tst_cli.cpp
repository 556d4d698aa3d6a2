#include "Commands.h"

#include "quillet/Cp1251.h"
#include "quillet/DeclarationFile.h"
#include "quillet/RecordText.h"
#include "quillet/SystemInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace Qt::StringLiterals;

namespace {

struct Run {
    int status = 0;
    QString out;
    QString err;
};

Run runCli(const QStringList& args)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = cli::run(args, out, err);
    out.flush();
    err.flush();
    return run;
}

const QString kSample = QStringLiteral(QUILLET_EXAMPLES_DIR "/sample.qlt");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showPrintsWhatTheProgramWritesBack();
    void showRefuses_data();
    void showRefuses();
    void usage();
};

void TestCli::showPrintsWhatTheProgramWritesBack()
{
    const Run run = runCli({u"show"_s, kSample});
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8);

    // The file's own lines, but for the system field, which describes the machine writing them.
    const QStringList fileLines = decodeDeclarationFile(readAll(kSample));
    const QString here = u"[" + currentSystemInfo().osVersion + u"]["_s;
    for (int i = 0; i < 8; ++i) {
        QString expected = fileLines[i];
        expected.replace(QRegularExpression(u"\\[[^\\[\\]]*\\]\\[\\]\\}"_s), here + u"]}"_s);
        QCOMPARE(lines[i], expected);
    }
    QVERIFY(lines[3].contains(u"{3}{[ОАО \"СБЕРБАНК РОССИИ\""_s));
}

void TestCli::showRefuses_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("message");
    const QByteArray sample = readAll(kSample);
    QByteArray edited = sample;
    const qsizetype lastLine = edited.lastIndexOf("7B504552534F4E7D"); // "{PERSON}" of line 8
    edited.replace(lastLine + 20, 2, "C0");
    QTest::newRow("person blocks differ") << edited << kIntegrityMessage;
    QTest::newRow("missing file") << QByteArray() << u"Не удалось открыть файл"_s;
    QTest::newRow("not a declaration") << "hello"_ba << u"нет данных справки"_s;
}

void TestCli::showRefuses()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.qlt"_s);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const Run run = runCli({u"show"_s, path});
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestCli::usage()
{
    const Run help = runCli({u"--help"_s});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains(u"show FILE.qlt"_s));
    QCOMPARE(runCli({}).status, 2);
    QCOMPARE(runCli({u"frobnicate"_s}).status, 2);
    QCOMPARE(runCli({u"show"_s}).status, 2);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

/*
 * Runs the command-line program as a separate process through runCli and checks its exit status,
 * standard output and standard error for the show, seal, unseal, read, print and register
 * commands. In these checks status 0 means success, 1 means the input was refused, and 2 means the
 * arguments were wrong. Fixture paths come from build-time macros. The refusal tests build hostile
 * or edited inputs in a temporary folder and expect a reason on standard error, nothing on
 * standard output, and any earlier file left unchanged.
 */
#include "CliRun.h"
#include "Commands.h"
#include "HostileFiles.h"

#include "quillet/Checks.h"
#include "quillet/Cp1251.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Files.h"
#include "quillet/RecordText.h"
#include "quillet/SystemInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using quillet::testing::CliRun;
using quillet::testing::fileContent;
using quillet::testing::Hostile;
using quillet::testing::runCli;
using namespace Qt::StringLiterals;

namespace {

// The example declaration used throughout as a valid input.
const QString kSample = QStringLiteral(QUILLET_EXAMPLES_DIR "/sample.qlt");
// The key that opens lines sealed by the program and by the independently sealed fixture.
const QString kDevKey = QStringLiteral(QUILLET_FIXTURES_DIR "/keys/dev-private.key");
// A key that does not belong to the sealed fixture, used to provoke a refusal.
const QString kStrangerKey = QStringLiteral(QUILLET_FIXTURES_DIR "/pack/stranger-private.key");

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showPrintsWhatTheProgramWritesBack();
    void showRefuses_data();
    void showRefuses();
    void sealThenUnseal();
    void unsealsAnIndependentlySealedLine();
    void unsealRefuses_data();
    void unsealRefuses();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void endlessInputIsRefused_data();
    void endlessInputIsRefused();
    void print_data();
    void print();
    void printPastAFileSizeLimit();
    void usage();
    void nothingPrintedDrivesTheTerminal_data();
    void nothingPrintedDrivesTheTerminal();
};

void TestCli::showPrintsWhatTheProgramWritesBack()
{
    const CliRun run = runCli({ u"show"_s, kSample });
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // The sample has eight section lines, and show prints exactly that many non-empty lines.
    QCOMPARE(lines.size(), 8);

    // The file's own lines, but for the system field, which describes the machine writing them.
    const QStringList fileLines = decodeDeclarationFile(fileContent(kSample));
    const QString here = u"[" + currentSystemInfo().osVersion + u"]["_s;
    for (int i = 0; i < 8; ++i) {
        QString expected = fileLines[i];
        // Replaces a bracketed value that is followed by an empty bracket pair and a closing brace
        // with the current OS version. For example, "[X][]}" becomes "[" + osVersion + "][]}",
        // which matches what show writes back for this machine.
        expected.replace(QRegularExpression(u"\\[[^\\[\\]]*\\]\\[\\]\\}"_s), here + u"]}"_s);
        QCOMPARE(lines[i], expected);
    }
    // Checks that quotes and Cyrillic in a table cell come out verbatim.
    QVERIFY(lines[3].contains(u"{3}{[ОАО \"СБЕРБАНК РОССИИ\""_s));
}

void TestCli::showRefuses_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("message");
    const QByteArray sample = fileContent(kSample);
    QByteArray edited = sample;
    const qsizetype lastLine = edited.lastIndexOf("7B504552534F4E7D"); // "{PERSON}" of line 8
    // Overwrites two hex characters a little past that marker, so the person block in the last
    // line no longer matches the others and show reports the integrity message.
    edited.replace(lastLine + 20, 2, "C0");
    QTest::newRow("person blocks differ") << edited << kIntegrityMessage;
    // An empty content means no file is written at all (see showRefuses), so show meets a missing
    // path.
    QTest::newRow("missing file") << QByteArray() << u"нет такого файла или папки"_s;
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
    const CliRun run = runCli({ u"show"_s, path });
    QCOMPARE(run.status, 1);
    // A refused show prints nothing on standard output, only the reason on standard error.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestCli::sealThenUnseal()
{
    const QString line = u"{PERSON}{[Иванов][Иван]}{3}{[Банк «Восток»][1]}"_s;
    // The line is given on standard input with a trailing newline. The sealed text comes back on
    // standard output.
    const CliRun sealed = runCli({ u"seal"_s }, line.toUtf8() + "\n");
    QCOMPARE(sealed.status, 0);
    QVERIFY(sealed.err.isEmpty());
    const QString text = sealed.out.trimmed();
    // The sealed output must be a single Base64 token and nothing else.
    QVERIFY(QRegularExpression(u"^[A-Za-z0-9+/]+=*$"_s).match(text).hasMatch());

    const CliRun unsealed = runCli({ u"unseal"_s, u"--key"_s, kDevKey }, text.toLatin1());
    QCOMPARE(unsealed.status, 0);
    // unseal writes the recovered line followed by one newline.
    QCOMPARE(unsealed.out, line + u'\n');

    // The padding is random: the same line seals differently every time.
    QVERIFY(runCli({ u"seal"_s }, line.toUtf8()).out.trimmed() != text);
    // A character that code page 1251 cannot carry is refused, not sealed as "?".
    QCOMPARE(runCli({ u"seal"_s }, u"{PERSON}{[李]}"_s.toUtf8()).status, 1);
}

void TestCli::unsealsAnIndependentlySealedLine()
{
    // Sealed with gzip and the openssl command, not with our code.
    const QByteArray sealed = fileContent(QStringLiteral(QUILLET_FIXTURES_DIR "/pack/line.sealed"));
    const QByteArray line = fileContent(QStringLiteral(QUILLET_FIXTURES_DIR "/pack/line.txt"));
    QVERIFY(!sealed.isEmpty() && !line.isEmpty());
    // The trailing CRLF must be tolerated. The fixture line is stored in code page 1251, so it is
    // decoded before comparing.
    const CliRun run = runCli({ u"unseal"_s, u"--key"_s, kDevKey }, sealed + "\r\n");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, fromCp1251(line) + u'\n');
}

void TestCli::unsealRefuses_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    const QByteArray sealed = fileContent(QStringLiteral(QUILLET_FIXTURES_DIR "/pack/line.sealed"));
    QTest::newRow("wrong key") << kStrangerKey << sealed << 1;
    QTest::newRow("not Base64") << kDevKey << "not a sealed text"_ba << 1;
    // Empty standard input is also refused with status 1.
    QTest::newRow("empty") << kDevKey << QByteArray() << 1;
    // Half of the sealed text is still Base64 but incomplete, so it must fail rather than yield
    // partial text.
    QTest::newRow("cut short") << kDevKey << sealed.left(sealed.size() / 2) << 1;
    QTest::newRow("missing key file") << u"/nonexistent/private.key"_s << sealed << 1;
}

void TestCli::unsealRefuses()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    const CliRun run = runCli({ u"unseal"_s, u"--key"_s, key }, input);
    QCOMPARE(run.status, status);
    QVERIFY(run.out.isEmpty());
    // Every unseal refusal starts its message with the command name.
    QVERIFY(run.err.startsWith(u"unseal: "_s));
}

void TestCli::hostileFilesAreRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("command"); // "show", "unseal" or "read" (the key given to each)
    // Three commands times four hostile kinds give twelve rows. show checks the declaration-file
    // limit, while unseal and read check the key-file limit, because the hostile path is given as
    // the key.
    for (const QString& command : { u"show"_s, u"unseal"_s, u"read"_s }) {
        const qint64 limit = command == u"show"_s ? kDeclarationFileLimit : kKeyFileLimit;
        for (Hostile kind : { Hostile::Endless, Hostile::Fifo, Hostile::Directory, Hostile::Oversized })
            QTest::addRow("%s %s", qPrintable(command), qPrintable(testing::hostileReason(kind, limit)))
                << int(kind) << testing::hostileReason(kind, limit) << command;
    }
}

void TestCli::hostileFilesAreRefused()
{
    // A declaration file or a key that is a pipe, /dev/zero, a folder or too large: refused at
    // once with the reason, nothing read without bound.
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x"_s);
    const bool show = command == u"show"_s;
    QVERIFY(testing::makeHostile(Hostile(kind), path, show ? kDeclarationFileLimit : kKeyFileLimit));
    const QByteArray sealed = fileContent(QStringLiteral(QUILLET_FIXTURES_DIR "/pack/line.sealed"));
    // For show the hostile path is the declaration file. For unseal and read it is passed as
    // --key, with valid remaining input, so only the key can cause the refusal.
    const CliRun run = show      ? runCli({ u"show"_s, path })
        : command == u"unseal"_s ? runCli({ u"unseal"_s, u"--key"_s, path }, sealed)
                                 : runCli({ u"read"_s, u"--key"_s, path, kSample });
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    // The message must name both the offending path and the reason.
    QVERIFY2(run.err.contains(path) && run.err.contains(reason), qPrintable(run.err));
}

void TestCli::endlessInputIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>(
        "input"); // a file to read as standard input, or "" for a scanned text one byte too long
    QTest::addColumn<QString>("reason");
    const QString scanned = testing::hostileReason(Hostile::Oversized, kScannedTextLimit);
    QTest::newRow("unseal /dev/zero") << u"unseal"_s << u"/dev/zero"_s << scanned;
    QTest::newRow("unseal a text past the limit") << u"unseal"_s << QString() << scanned;
    // seal is bounded by the section-line limit rather than the scanned-text limit.
    QTest::newRow("seal /dev/zero") << u"seal"_s << u"/dev/zero"_s
                                    << testing::hostileReason(Hostile::Oversized, kSectionLineLimit);
}

void TestCli::endlessInputIsRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, input);
    QFETCH(QString, reason);
    QStringList args { command };
    if (command == u"unseal"_s)
        args << u"--key"_s << kDevKey;
    CliRun run;
    if (input.isEmpty()) {
        // Base64 all through, so that only its length is wrong with it.
        run = runCli(args, QByteArray(kScannedTextLimit + 1, 'A'));
    } else {
        QFile in(input);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Here the input is streamed from the open device, such as /dev/zero, which never ends, so
        // the program itself must stop at its limit.
        run = runCli(args, in);
    }
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
}

void TestCli::print_data()
{
    QTest::addColumn<QString>("change"); // what is wrong with the sample
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("the sample") << QString() << false << 0 << QString();
    // A two-letter work place is rejected with the short-work-place message.
    QTest::newRow("short work place") << u"workplace"_s << false << 1 << kShortWorkPlaceMessage;
    QTest::newRow("partly filled table, no --yes")
        << u"partial"_s << false << 1 << u"Вы хотите напечатать справку?"_s;
    // With --yes, the question about a partly filled table is answered automatically and noted on
    // standard error.
    QTest::newRow("partly filled table, --yes") << u"partial"_s << true << 0 << u"(--yes: Да)"_s;
}

void TestCli::print()
{
    QFETCH(QString, change);
    QFETCH(bool, yes);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString file = kSample;
    if (!change.isEmpty()) {
        Declaration d;
        RecordingMessages messages;
        QVERIFY(loadDeclarationFile(kSample, d, messages).ok());
        if (change == u"workplace")
            d.title.workPlace = u"ОА"_s;
        else
            d.table(TableKind::Obligations).rows.last().cells[4].clear();
        file = dir.filePath(u"changed.qlt"_s);
        QVERIFY(saveDeclarationFile(file, d, currentSystemInfo()));
    }
    const QString pdf = dir.filePath(u"statement.pdf"_s);
    {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // A file already at the output path, to show that a failed print leaves it untouched.
        earlier.write("an earlier statement");
    }
    QStringList args { u"print"_s, file, u"-o"_s, pdf };
    if (yes)
        args.append(u"--yes"_s);
    const CliRun run = runCli(args);
    QCOMPARE(run.status, status);
    if (!message.isEmpty())
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (status == 0) {
        QVERIFY(run.out.startsWith(u"Справка сохранена в файл: "_s + pdf));
        // A successful run replaces the earlier file with a PDF, recognised by its header.
        QCOMPARE(fileContent(pdf).left(5), "%PDF-"_ba);
    } else {
        QCOMPARE(fileContent(pdf), "an earlier statement"_ba);
    }
    // The folder holds the PDF, plus changed.qlt when the sample was edited. Any other file would
    // be a leftover from writing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), change.isEmpty() ? 1 : 2); // no debris
}

void TestCli::printPastAFileSizeLimit()
{
    // The program itself, under a file-size limit that the statement exceeds: the run fails with
    // a message and exit status 1, and the earlier file at the path is left as it was.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"statement.pdf"_s);
    {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier statement");
    }
    QProcess bash;
    bash.setWorkingDirectory(dir.path());
    // $0, $1 and $2 are the program, the sample and the output path. exec replaces bash with the
    // program, so the exit code seen here is the program's own, under the file-size limit set by
    // ulimit.
    bash.start(u"bash"_s,
        { u"-c"_s, u"ulimit -f 16 && exec \"$0\" print \"$1\" -o \"$2\""_s, QStringLiteral(QUILLET_CLI),
            kSample, pdf });
    // Waits up to 120000 ms for the run to end.
    QVERIFY(bash.waitForFinished(120000));
    const QString err = QString::fromUtf8(bash.readAllStandardError());
    QCOMPARE(bash.exitStatus(), QProcess::NormalExit);
    QCOMPARE(bash.exitCode(), 1);
    QVERIFY2(err.contains(u"Не удалось записать файл"_s), qPrintable(err));
    QVERIFY(bash.readAllStandardOutput().isEmpty());
    QCOMPARE(fileContent(pdf), "an earlier statement"_ba);
    // No temporary file remains next to the kept earlier statement.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { u"statement.pdf"_s });
}

void TestCli::usage()
{
    const CliRun help = runCli({ u"--help"_s });
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains(u"show FILE.qlt"_s));
    // A missing command, an unknown one, and show or unseal without their arguments all exit with
    // 2.
    QCOMPARE(runCli({}).status, 2);
    QCOMPARE(runCli({ u"frobnicate"_s }).status, 2);
    QCOMPARE(runCli({ u"show"_s }).status, 2);
    QCOMPARE(runCli({ u"unseal"_s }).status, 2);
}

void TestCli::nothingPrintedDrivesTheTerminal_data()
{
    // A file name or a declaration file holds what its maker wants: a terminal's title and a
    // cleared screen ("\e]0;…\a\e[2J"), a full reset (ESC c), a bell, a line turned right to left.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("surname"); // sealed into the file; empty: the file is no declaration
    QTest::addColumn<QString>("shown"); // what stands in the output instead

    // A file name that carries a title-setting escape sequence, a bell and a screen-clear
    // sequence.
    const QString hostileName = u"x\u001b]0;PWNED\u0007\u001b[2J.qlt"_s;
    QTest::newRow("show, a name in the file")
        << u"show"_s << u"ok.qlt"_s << u"Ив\u001bcанов\u0007"_s << u"[Ив?cанов?]"_s;
    QTest::newRow("show, the file's name")
        << u"show"_s << hostileName << QString() << u"x?]0;PWNED??[2J.qlt"_s;
    QTest::newRow("print, the file's name")
        << u"print"_s << hostileName << QString() << u"x?]0;PWNED??[2J.qlt"_s;
    QTest::newRow("register, the file's name")
        << u"register"_s << hostileName << QString() << u"x?]0;PWNED??[2J.qlt"_s;
    QTest::newRow("register, a name in the file")
        << u"register"_s << u"ok.qlt"_s << u"Ив\u001bcанов\u0007"_s << u"Ив\uFFFDcанов\uFFFD"_s;
    QTest::newRow("read, the file's name")
        << u"read"_s << u"x\u001b]0;PWNED\u0007\u001b[2J.png"_s << QString() << u"x?]0;PWNED??[2J.png"_s;
}

void TestCli::nothingPrintedDrivesTheTerminal()
{
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(QString, surname);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (surname.isEmpty()) {
        file.write("not a statement");
    } else {
        Declaration d;
        d.title.surname = surname;
        d.title.firstName = u"Иван"_s;
        d.title.patronymic = u"Иванович"_s;
        d.title.fillDate = u"01.04.2010"_s;
        // An empty SystemInfo is enough, since only the title names matter to this test.
        file.write(declarationFileContent(d, SystemInfo {}));
    }
    file.close();
    QStringList arguments { command };
    if (command == u"read"_s)
        arguments << u"--key"_s << kDevKey;
    // read is also given the development key, so the only unusual input is the file's name.
    const CliRun run = runCli(arguments << path);
    const QString said = run.out + run.err;
    QVERIFY2(said.contains(shown), qPrintable(said));
    // Each character printed on either stream must be a newline, a tab, or something that is
    // neither a control nor a format character. A failure names the code point in hex, for example
    // U+001b.
    for (const QChar c : said)
        QVERIFY2(c == u'\n' || c == u'\t'
                || (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format),
            qPrintable(u"U+%1 in: "_s.arg(uint(c.unicode()), 4, 16, QChar(u'0')) + said));
}

QTEST_MAIN(TestCli)
#include "tst_cli.moc"

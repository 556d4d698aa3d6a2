/*
 * Runs the command line for tests in one of two ways. It can call cli::run in this process, with
 * both text streams written into a CliRun's strings, or start a separate program whose exit code
 * and output are read after it ends. A byte-array input is wrapped in a read-only buffer and
 * passed on to the device overload.
 */
#include "CliRun.h"

#include "Commands.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace quillet::testing {

CliRun runCli(const QStringList& arguments, QIODevice& input)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = cli::run(arguments, input, out, err);
    // QTextStream buffers its writes, so both streams are flushed before the strings are returned;
    // without this the last output could be missing.
    out.flush();
    err.flush();
    return run;
}

CliRun runCli(const QStringList& arguments, const QByteArray& input)
{
    // Copied because QBuffer needs a non-const array, even though it only reads from it.
    QByteArray bytes = input;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return runCli(arguments, in);
}

CliRun runProgram(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : { u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANG"_s, u"LANGUAGE"_s })
        env.remove(name);
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.closeWriteChannel();
    // A program that runs past two minutes or crashes yields a default CliRun, whose status of -1
    // marks it as unfinished.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace quillet::testing

#pragma once

// The command line run in this process, its streams captured: what the reading tests ask of
// quillet-cli.

#include "Commands.h"

#include <QBuffer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace quillet::testing {

struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList& arguments)
{
    CliRun run;
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = cli::run(arguments, in, out, err);
    out.flush();
    err.flush();
    return run;
}

inline QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace quillet::testing

#pragma once

// quillet-cli as the tests run it: in this process through its entry point, with what it writes
// captured, or as the program itself, as a user runs it (its locale, its exit code).

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace quillet::testing {

struct CliRun {
    int status = -1; // -1 when the program did not finish
    QString out;
    QString err;
};

// The command line run in this process; `input` is its standard input.
CliRun runCli(const QStringList& arguments, const QByteArray& input = {});
CliRun runCli(const QStringList& arguments, QIODevice& input);

// A program run to its end with nothing on its standard input; `environment` ("NAME=value") is
// set over the test's own, after the locale variables are taken away, so that a test decides
// the language the program speaks.
CliRun runProgram(const QString& program, const QStringList& arguments, const QStringList& environment = {});

// A file's bytes; empty when it cannot be read.
QByteArray fileContent(const QString& path);

} // namespace quillet::testing

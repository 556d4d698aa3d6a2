#include "Commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringConverter>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    const int status = quillet::cli::run(app.arguments().mid(1), in, out, err);
    out.flush();
    err.flush();
    return status;
}

#include "Commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringConverter>

#include <memory>

int main(int argc, char** argv)
{
    // Printing lays out text with the program's fonts and reading rasterises PDF pages, which
    // need a GUI application object; the other commands need none. Nothing is ever shown: both
    // run on the offscreen platform.
    const bool printing = argc > 1 && (qstrcmp(argv[1], "print") == 0 || qstrcmp(argv[1], "read") == 0);
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application = printing ? std::make_unique<QGuiApplication>(argc, argv)
                                                             : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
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

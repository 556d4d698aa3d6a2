#include "Commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStringConverter>

#include <memory>

int main(int argc, char** argv)
{
    // Printing lays out text with the program's fonts and reading from a scanner draws the pages
    // it straightens, which need a GUI application object; the other commands need none, reading
    // files included (the page reader, a program of its own, rasterises them). Nothing is ever
    // shown: both run on the offscreen platform. (A GUI application that is not needed costs more
    // than the reading of a page: it loads the whole font configuration when it ends.)
    const auto scanning = [&] {
        for (int i = 2; i < argc; ++i)
            if (qstrcmp(argv[i], "--scanner") == 0)
                return true;
        return false;
    };
    const bool drawing
        = argc > 1 && (qstrcmp(argv[1], "print") == 0 || (qstrcmp(argv[1], "read") == 0 && scanning()));
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application = drawing ? std::make_unique<QGuiApplication>(argc, argv)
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

#include "quillet/Files.h"
#include "quillet/app/FormEnvironment.h"
#include "quillet/app/MainForm.h"
#include "quillet/app/MessageBoxSink.h"
#include "quillet/app/Startup.h"
#include "quillet/app/Translations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The program's own icon (the installed theme icons are drawn from the same picture), from the
// raw pixels built into it: nothing to look up, decode or load a plugin for.
QIcon windowIcon()
{
    QIcon icon;
    for (const int size : { 16, 32, 64, 128 }) {
        QFile file(QStringLiteral(":/icon/%1.argb").arg(size));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Width and height, then the rows.
        const QByteArray bytes = file.readAll();
        if (bytes.size() != 8 + qsizetype(size) * size * 4)
            continue;
        const QImage image(reinterpret_cast<const uchar*>(bytes.constData()) + 8, size, size,
            QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image.copy()));
    }
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<QString> information = quillet::app::informationRequested(argc, argv)) {
        std::fputs(information->toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QString::fromLatin1(QUILLET_VERSION));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(QUILLET_APP_ID));
    QApplication::setWindowIcon(windowIcon());
    // The dialogs and message boxes speak Russian like the rest of the window.
    quillet::app::installRussianTranslations(app);

    quillet::app::MessageBoxSink messages;
    // However it was started, the window works in its own folder.
    const QString home
        = quillet::app::workingDirectoryFor(qEnvironmentVariable("QUILLET_HOME"), QDir::homePath());
    if (const quillet::Result<void> entered = quillet::app::enterWorkingDirectory(home); !entered.ok()) {
        messages.error(entered.error().message);
        return 1;
    }
    const quillet::app::FormEnvironment environment = quillet::app::desktopEnvironment(messages);
    // A save killed half-way leaves its temporary file beside the declarations; clear them away
    // before the saved declarations are offered. A file-size limit fails a save, not the program.
    quillet::removeStaleSaveFiles(environment.workingDirectory);
    quillet::failWritesPastTheSizeLimit();
    quillet::app::TForm1 window(environment);
    window.show();
    // Offered once the window is on screen, so that the question and the file dialog stand over it.
    QTimer::singleShot(0, &window, [&window] {
        window.offerSavedDeclaration();
        // Building the window, the question, the file dialog and the file read leave freed memory
        // scattered through the heap: it goes back to the system rather than stay with the window.
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
    return QApplication::exec();
}

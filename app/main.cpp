#include "quillet/Files.h"
#include "quillet/app/MainWindow.h"
#include "quillet/app/MessageBoxSink.h"
#include "quillet/app/PngIconEngine.h"
#include "quillet/app/Startup.h"
#include "quillet/app/Translations.h"
#include "quillet/app/WindowEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>
#include <QTimer>
#include <QtPlugin>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// The engine for the PNG icons of Qt's dialogs (quillet/app/PngIconEngine.h).
Q_IMPORT_PLUGIN(PngIconEnginePlugin)

namespace {

// The program's own icon (the installed theme icons are drawn from the same picture), from the
// raw pixels built into it, uncompressed: nothing to look up, decode or load a plugin for.
QIcon windowIcon()
{
    QIcon icon;
    for (const int size : { 16, 32, 64, 128 }) {
        const QResource resource(QStringLiteral(":/icon/%1.argb").arg(size));
        const QByteArray pixels = resource.uncompressedData();
        // Width and height, then the rows.
        if (pixels.size() != 8 + qsizetype(size) * size * 4)
            continue;
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()) + 8, size, size,
            QImage::Format_ARGB32_Premultiplied);
        // Pixels stored in the program stay where they are; unpacked ones are copied out of the
        // buffer that goes at the end of this turn.
        const bool stored = resource.compressionAlgorithm() == QResource::NoCompression;
        icon.addPixmap(QPixmap::fromImage(stored ? image : image.copy()));
    }
    return icon;
}

// The question, the file dialog and the messages are set in the window's typeface, at the
// desktop's size: they read as one program, and no second family is loaded for them.
void useWindowTypeface()
{
    QFont font = QApplication::font();
    font.setFamilies(quillet::app::windowFont().families());
    QApplication::setFont(font);
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<QString> information = quillet::app::informationRequested(argc, argv)) {
        std::fputs(information->toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    // The dialogs' PNG icons are read as PNG (quillet/app/PngIconEngine.h).
    QApplication::setStyle(new quillet::app::PngIconStyle);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QString::fromLatin1(QUILLET_VERSION));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(QUILLET_APP_ID));
    QApplication::setWindowIcon(windowIcon());
    useWindowTypeface();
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
    const quillet::app::WindowEnvironment environment = quillet::app::desktopEnvironment(messages);
    // A save killed half-way leaves its temporary file beside the declarations; clear them away
    // before the saved declarations are offered. A file-size limit fails a save, not the program.
    quillet::removeStaleSaveFiles(environment.workingDirectory);
    quillet::failWritesPastTheSizeLimit();
    quillet::app::MainWindow window(environment);
    window.show();
    // Offered once the window is on screen, so that the question and the file dialog stand over it.
    QTimer::singleShot(0, &window, [&window] {
        window.session().offerSavedDeclaration();
        // The style's drawings of the question and the file dialog, kept in the pixmap cache,
        // go with them; the window's own are drawn again when next painted.
        QPixmapCache::clear();
        // Building the window, the question, the file dialog and the file read leave freed memory
        // scattered through the heap: it goes back to the system rather than stay with the window.
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
    return QApplication::exec();
}

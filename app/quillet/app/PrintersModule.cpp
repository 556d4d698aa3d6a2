/*
 * Finds and loads the printers shared library once and hands its functions to the print run.
 * modulePath looks beside the executable first, then in the places the build defines. load
 * resolves the entry symbol and asks it for the matching version, recording a user-facing reason
 * at each failure. printersModule keeps that outcome in a function-local static, so searching and
 * loading happen on the first call only. loadedPrinters wraps it in lambdas that reach the module
 * only when they are called, not when they are built.
 */
#include "quillet/app/PrintersModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace quillet::app {

namespace {

const QString kModuleFile = QStringLiteral("libquillet-printers.so");

// Beside the program (a build tree), in the program's private folder when installed, or where
// the build put it (tests).
QString modulePath()
{
    // Without an application object the executable's folder is unknown, so only the build location
    // is tried.
    if (QCoreApplication::instance()) {
        const QDir here(QCoreApplication::applicationDirPath());
        for (const QString& candidate : {here.filePath(kModuleFile),
#ifdef QUILLET_PRINTERS_MODULE_FROM_BIN
                                         here.filePath(QStringLiteral(QUILLET_PRINTERS_MODULE_FROM_BIN)),
#endif
                                        })
            if (QFileInfo::exists(candidate))
                return candidate;
    }
#ifdef QUILLET_PRINTERS_MODULE_BUILT
    if (QFileInfo::exists(QStringLiteral(QUILLET_PRINTERS_MODULE_BUILT)))
        return QStringLiteral(QUILLET_PRINTERS_MODULE_BUILT);
#endif
    // An empty path means nothing was found; load turns it into the user's message.
    return QString();
}

LoadedPrintersModule load()
{
    LoadedPrintersModule loaded;
    const QString path = modulePath();
    if (path.isEmpty()) {
        loaded.error = QStringLiteral("не найден модуль печати \"%1\" (он ставится вместе с программой)").arg(kModuleFile);
        return loaded;
    }
    // Never unloaded: CUPS and Qt's printing stay for the rest of the run.
    QLibrary library(path);
    using Entry = const PrintersModule* (*)(int);
    // resolve loads the library first; a null result covers both a library that cannot load and a
    // missing symbol, and errorString tells which.
    const auto entry = reinterpret_cast<Entry>(library.resolve(kPrintersModuleEntry));
    if (!entry) {
        loaded.error = QStringLiteral("не удалось загрузить модуль печати \"%1\": %2").arg(path, library.errorString());
        return loaded;
    }
    // The entry returns null when its built version differs from kPrintersModuleVersion.
    loaded.module = entry(kPrintersModuleVersion);
    if (!loaded.module)
        loaded.error = QStringLiteral("модуль печати \"%1\" от другой версии программы").arg(path);
    return loaded;
}

} // namespace

const LoadedPrintersModule& printersModule()
{
    // A function-local static is initialised once, even across threads; a failed load is kept too,
    // so later calls get the same error without trying again.
    static const LoadedPrintersModule loaded = load();
    return loaded;
}

print::Printers loadedPrinters()
{
    print::Printers printers;
    printers.defaultPrinterName = [] {
        const LoadedPrintersModule& loaded = printersModule();
        // Without a module no default printer is known, given as an empty name.
        return loaded.module ? loaded.module->defaultPrinterName() : QString();
    };
    printers.printFile = [](const QString& printer, const QString& pdfPath) {
        const LoadedPrintersModule& loaded = printersModule();
        // The load error becomes the reason printing failed, in line with printFile's rule that a
        // non-empty result is a failure.
        return loaded.module ? loaded.module->printFile(printer, pdfPath) : loaded.error;
    };
    return printers;
}

} // namespace quillet::app

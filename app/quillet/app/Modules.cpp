/*
 * Finds the window's own module libraries and loads each one, through its single named entry
 * point, the first time it is asked for. privateFilePath supplies the path, and load() resolves
 * the entry and asks it for the version the window was built for. Each module's accessor keeps the
 * result, the module or the reason there is none, in a function-local static for the rest of the
 * run. loadedPrinters wraps the printers module in the print run's callbacks, so the library is
 * loaded only when one of them is first called.
 */
#include "quillet/app/Modules.h"

#include "quillet/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace quillet::app {

// Beside the program (a build tree), in the program's private folder when installed, or where
// the build put it (tests).
QString privateFilePath(const QString& fileName)
{
    // The program's folder is only known once a QCoreApplication exists; without one, only the
    // build location is tried.
    if (QCoreApplication::instance()) {
        const QDir here(QCoreApplication::applicationDirPath());
        for (const QString& candidate : {
                 here.filePath(fileName),
#ifdef QUILLET_MODULES_FROM_BIN
                 here.filePath(QStringLiteral(QUILLET_MODULES_FROM_BIN "/") + fileName),
#endif
             })
            if (QFileInfo::exists(candidate))
                return candidate;
    }
#ifdef QUILLET_MODULES_BUILT
    // The build location is accepted only when isTrustedToRun passes it, which the candidates
    // beside the program are not asked to do.
    const QString built = QDir(QStringLiteral(QUILLET_MODULES_BUILT)).filePath(fileName);
    if (QFileInfo::exists(built) && isTrustedToRun(built))
        return built;
#endif
    return QString();
}

namespace {

template <typename Module> Loaded<Module> load(const QString& fileName, const char* entryName, int version)
{
    Loaded<Module> loaded;
    const QString path = privateFilePath(fileName);
    if (path.isEmpty()) {
        loaded.error
            = QStringLiteral("нет части программы «%1»: программа установлена не полностью; переустановите "
                             "её или обратитесь к администратору")
                  .arg(fileName);
        return loaded;
    }
    // The library stays loaded after this local QLibrary goes out of scope, which the module
    // pointer handed back relies on.
    QLibrary library(path);
    using Entry = const Module* (*)(int);
    const auto entry = reinterpret_cast<Entry>(library.resolve(entryName));
    if (!entry) {
        loaded.error
            = QStringLiteral("не удалось загрузить часть программы «%1» (%2); переустановите программу или "
                             "обратитесь к администратору")
                  .arg(path, library.errorString());
        return loaded;
    }
    // A null answer means the library was built as another version than the one asked for.
    loaded.module = entry(version);
    if (!loaded.module)
        loaded.error = QStringLiteral("часть программы «%1» осталась от другой её версии; переустановите "
                                      "программу или обратитесь к администратору")
                           .arg(path);
    return loaded;
}

} // namespace

const Loaded<PrintersModule>& printersModule()
{
    // A static local is initialised once, even when several threads call at the same time. A
    // failure is kept like a success, so a missing or stale library is not looked for again during
    // the run.
    static const Loaded<PrintersModule> loaded = load<PrintersModule>(
        QStringLiteral("libquillet-printers.so"), kPrintersModuleEntry, kPrintersModuleVersion);
    return loaded;
}

const Loaded<ReaderModule>& readerModule()
{
    static const Loaded<ReaderModule> loaded = load<ReaderModule>(
        QStringLiteral("libquillet-reader.so"), kReaderModuleEntry, kReaderModuleVersion);
    return loaded;
}

const Loaded<StatementModule>& statementModule()
{
    static const Loaded<StatementModule> loaded = load<StatementModule>(
        QStringLiteral("libquillet-statement.so"), kStatementModuleEntry, kStatementModuleVersion);
    return loaded;
}

const Loaded<WorkbookModule>& workbookModule()
{
    static const Loaded<WorkbookModule> loaded = load<WorkbookModule>(
        QStringLiteral("libquillet-workbook.so"), kWorkbookModuleEntry, kWorkbookModuleVersion);
    return loaded;
}

print::Printers loadedPrinters()
{
    print::Printers printers;
    // Each callback looks the module up only when it runs, so building the printers loads nothing.
    printers.defaultPrinterName = [] {
        const Loaded<PrintersModule>& loaded = printersModule();
        return loaded.module ? loaded.module->defaultPrinterName() : QString();
    };
    printers.printFile = [](const QString& printer, const QString& pdfPath) {
        const Loaded<PrintersModule>& loaded = printersModule();
        // Without the module, the reason it failed to load is returned; load() never leaves that
        // reason empty, so the caller always sees a failed print.
        return loaded.module ? loaded.module->printFile(printer, pdfPath) : loaded.error;
    };
    return printers;
}

} // namespace quillet::app

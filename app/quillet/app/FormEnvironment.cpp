/*
 * Builds the window's FormEnvironment, a table of callbacks through which the form reaches the
 * desktop: the file dialog, the printers, the print, the preview and the barcode reader. The
 * printers and reader modules are looked up only when their callback runs, and a module that fails
 * to load becomes an error message and an empty answer. The choosePrinter callback keeps a
 * reference to the given message sink, so the sink must outlive the environment.
 */
#include "quillet/app/FormEnvironment.h"

#include "quillet/app/Modules.h"
#include "quillet/app/WriteProtection.h"

#include <QDir>
#include <QFileDialog>

namespace quillet::app {

namespace {

// Gives the chosen path, or "" when the dialog is cancelled; ExistingFile lets only a file that
// exists be picked.
QString chooseDeclarationFile(QWidget* owner, const QString& directory)
{
    const QString declarations = QStringLiteral("Справки (*.qlt)");
    QFileDialog dialog(owner, QStringLiteral("Загрузить справку"), directory);
    dialog.setObjectName(QStringLiteral("declarationFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Все файлы (*)"), declarations});
    // Both filters are offered, and declarations are shown first; "all files" stays so that a file
    // with another ending can still be opened.
    dialog.selectNameFilter(declarations);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

print::PrintResult printStatement(const Declaration& declaration, const print::PrintRequest& request,
                                  MessageSink& messages)
{
    // The caller's request is copied and its printers filled from loadedPrinters(), so callers
    // never have to supply them.
    print::PrintRequest withPrinters = request;
    withPrinters.printers = loadedPrinters();
    return print::runPrint(declaration, withPrinters, messages);
}

void showPreview(QWidget* owner, const StatementPreview& preview)
{
    // open() returns at once; the dialog deletes itself when closed, so nobody has to keep or free
    // it.
    auto* dialog = new PreviewDialog(preview, owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

FormEnvironment desktopEnvironment(MessageSink& messages)
{
    // today and defaultPrinterName are functions, read each time they are called: the date and the
    // printer are current then, not when the environment was built.
    return FormEnvironment{
        .messages = messages,
        .workingDirectory = QDir::currentPath(),
        .today = [] { return QDate::currentDate(); },
        .chooseDeclarationFile = chooseDeclarationFile,
        .choosePrinter =
            [&messages](QWidget* owner) -> std::optional<QString> {
                const Loaded<PrintersModule>& loaded = printersModule();
                // A module that did not load is reported with its reason, and the answer is empty,
                // just as when the dialog is cancelled.
                if (!loaded.module) {
                    messages.error(QStringLiteral("Выбрать принтер нельзя: ") + loaded.error + u'.');
                    return std::nullopt;
                }
                QString chosen;
                if (!loaded.module->choosePrinter(owner, &chosen))
                    return std::nullopt;
                return chosen;
            },
        .defaultPrinterName = [] { return loadedPrinters().defaultPrinterName(); },
        .isWriteProtected = isWriteProtected,
        .printStatement = printStatement,
        .showPreview = showPreview,
        .scanStatement =
            [](QWidget* owner, const QString& keyDirectory, MessageSink& sink) -> std::optional<QStringList> {
                // The reader module is loaded on the first scan; the same rule applies as for the
                // printers: the error goes to the sink passed in, and the answer is empty.
                const Loaded<ReaderModule>& loaded = readerModule();
                if (!loaded.module) {
                    sink.error(QStringLiteral("Считать штрих-код нельзя: ") + loaded.error + u'.');
                    return std::nullopt;
                }
                QStringList lines;
                if (!loaded.module->scanStatement(owner, keyDirectory, sink, &lines))
                    return std::nullopt;
                return lines;
            },
    };
}

} // namespace quillet::app

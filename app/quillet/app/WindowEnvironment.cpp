#include "quillet/app/WindowEnvironment.h"

#include "quillet/DeclarationFile.h"
#include "quillet/app/DefaultPrinter.h"
#include "quillet/app/Modules.h"
#include "quillet/app/WriteProtection.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

namespace quillet::app {

namespace {

// A print refused because a module it needs did not load: what is missing and why, told.
print::PrintResult notPrinted(const QString& missing, const QString& why, MessageSink& messages)
{
    print::PrintResult result;
    result.error = missing + QStringLiteral(" (") + why + QStringLiteral("). Справка не напечатана.");
    messages.error(result.error);
    return result;
}

// The print run from the statement module, with the system's printers and the reading library's
// reader, all from the modules loaded on first use.
print::PrintResult printStatement(
    const Declaration& declaration, const print::PrintRequest& request, MessageSink& messages)
{
    print::PrintRequest loaded = request;
    loaded.printers = loadedPrinters();
    const Loaded<ReaderModule>& reader = readerModule();
    // Nothing leaves the program unchecked.
    if (!reader.module)
        return notPrinted(QStringLiteral("Штрих-коды справки нечем проверить"), reader.error, messages);
    loaded.readSymbol = reader.module->readDrawnSymbol;
    const Loaded<StatementModule>& statement = statementModule();
    if (!statement.module)
        return notPrinted(QStringLiteral("Справку нечем напечатать"), statement.error, messages);
    return statement.module->runPrint(declaration, loaded, messages);
}

void showPreview(QWidget* owner, const StatementPreview& preview)
{
    auto* dialog = new PreviewDialog(preview, owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

QString chooseDeclarationFile(QWidget* owner, const QString& directory)
{
    const QString declarations = QStringLiteral("Справки (*.qlt)");
    QFileDialog dialog(owner, QStringLiteral("Загрузить справку"), directory);
    dialog.setObjectName(QStringLiteral("declarationFileDialog"));
    // Qt's own dialog on every desktop, so that what follows holds wherever the program runs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({ QStringLiteral("Все файлы (*)"), declarations });
    dialog.selectNameFilter(declarations);
    // The statements with their dates, the names whole: a saved statement's name holds the date
    // and the declarant's full name, which tell two statements apart.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(900, 480);

    // The newest statement is the one a declarant comes back to: it is selected in the list, and
    // the list has the keyboard, so that Enter loads it.
    const QFileInfoList saved
        = QDir(directory).entryInfoList({ kDeclarationFilePattern }, QDir::Files, QDir::Time);
    if (!saved.isEmpty())
        dialog.selectFile(saved.constFirst().fileName());
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (view != nullptr && model != nullptr) {
        const QString folder = QDir(directory).canonicalPath();
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [=](const QString& loaded) {
            // The model may load another folder first (the process's own).
            if (QDir(loaded).canonicalPath() != folder)
                return;
            // Once the folder's rows are sorted and the dialog has made its own choice of focus.
            QTimer::singleShot(0, view, [view] {
                view->header()->resizeSections(QHeaderView::ResizeToContents);
                view->setFocus(Qt::OtherFocusReason);
                const QModelIndexList chosen = view->selectionModel()->selectedRows();
                if (!chosen.isEmpty())
                    view->selectionModel()->setCurrentIndex(
                        chosen.constFirst(), QItemSelectionModel::NoUpdate);
            });
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

WindowEnvironment desktopEnvironment(MessageSink& messages)
{
    return WindowEnvironment {
        .messages = messages,
        .workingDirectory = QDir::currentPath(),
        .today = [] { return QDate::currentDate(); },
        .chooseDeclarationFile = chooseDeclarationFile,
        .choosePrinter = [&messages](QWidget* owner) -> std::optional<QString> {
            const Loaded<PrintersModule>& loaded = printersModule();
            if (!loaded.module) {
                messages.error(QStringLiteral("Выбрать принтер нельзя: ") + loaded.error + u'.');
                return std::nullopt;
            }
            QString chosen;
            if (!loaded.module->choosePrinter(owner, &chosen))
                return std::nullopt;
            return chosen;
        },
        // Asked in a child process: the window loads no CUPS until it prints or chooses a printer.
        // Without the helper the field stays empty, and printing still goes to the system's
        // default printer, which the print run asks for itself.
        .defaultPrinterName = [](QObject* owner) { return askDefaultPrinter(defaultPrinterHelper(), owner); },
        .isWriteProtected = isWriteProtected,
        .printStatement = printStatement,
        .showPreview = showPreview,
        .scanStatement
        = [](QWidget* owner, const QString& keyDirectory, MessageSink& sink) -> std::optional<QStringList> {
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

#include "quillet/app/FormEnvironment.h"
#include "quillet/scan/ModalForm.h"
#include "quillet/scan/SymbolCheck.h"

#include "quillet/app/WriteProtection.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace quillet::app {

namespace {

QString chooseDeclarationFile(QWidget* owner, const QString& directory)
{
    const QString declarations = QStringLiteral("Справки (*.qlt)");
    QFileDialog dialog(owner, QStringLiteral("Загрузить справку"), directory);
    dialog.setObjectName(QStringLiteral("declarationFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Все файлы (*)"), declarations});
    dialog.selectNameFilter(declarations);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> choosePrinter(QWidget* owner)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, owner);
    // Only the printer is taken from the dialog: no page range, no selection, no file.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.printerName();
}

// The print run, its symbols proved with the reading library's reader.
print::PrintResult printStatement(const Declaration& declaration, const print::PrintRequest& request,
                                  MessageSink& messages)
{
    print::PrintRequest checked = request;
    checked.readSymbol = scan::readDrawnSymbol;
    return print::runPrint(declaration, checked, messages);
}

void showPreview(QWidget* owner, const StatementPreview& preview)
{
    auto* dialog = new PreviewDialog(preview, owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

FormEnvironment desktopEnvironment(MessageSink& messages)
{
    return FormEnvironment{
        .messages = messages,
        .workingDirectory = QDir::currentPath(),
        .today = [] { return QDate::currentDate(); },
        .chooseDeclarationFile = chooseDeclarationFile,
        .choosePrinter = choosePrinter,
        .defaultPrinterName = print::defaultPrinterName,
        .isWriteProtected = isWriteProtected,
        .printStatement = printStatement,
        .showPreview = showPreview,
        .scanStatement = scan::runScanDialog,
    };
}

} // namespace quillet::app

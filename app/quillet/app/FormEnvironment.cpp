#include "quillet/app/FormEnvironment.h"
#include "quillet/scan/ModalForm.h"

#include "quillet/app/WriteProtection.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace quillet::app {

namespace {

QString chooseDeclarationFile(QWidget* owner, const QString& directory)
{
    const QString quilletFiles = QStringLiteral("Quillet File (*.qlt)");
    QString selected = quilletFiles;
    return QFileDialog::getOpenFileName(owner, QString(), directory,
                                        QStringLiteral("All (*)") + QStringLiteral(";;") + quilletFiles,
                                        &selected);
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
        .printStatement = print::runPrint,
        .showPreview = showPreview,
        .scanStatement = scan::runScanDialog,
    };
}

} // namespace quillet::app

// The printers module: CUPS and Qt's print dialog, which the window loads on first use.

#include "quillet/app/Modules.h"
#include "quillet/print/SystemPrinters.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

bool choosePrinter(QWidget* owner, QString* chosen)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, owner);
    // Only the printer is taken from the dialog: no page range, no selection, no file.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = printer.printerName();
    return true;
}

const quillet::app::PrintersModule kModule {
    .defaultPrinterName = quillet::print::defaultPrinterName,
    .printFile = quillet::print::printFile,
    .choosePrinter = choosePrinter,
};

} // namespace

extern "C" Q_DECL_EXPORT const quillet::app::PrintersModule* quillet_printers_module(int version)
{
    return version == quillet::app::kPrintersModuleVersion ? &kModule : nullptr;
}

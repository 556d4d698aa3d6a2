#pragma once

#include "quillet/print/PrintRun.h"

#include <QString>
#include <QStringList>

namespace quillet::print {

// The system's printers through CUPS. A program that links these loads CUPS at its start; the
// window loads them with its printers module only when it first needs a printer.

// The printers the system knows, and its default printer ("" when there is none).
QStringList printerNames();
QString defaultPrinterName();
// Sends the PDF at `pdfPath` to `printer`, asking for A4 portrait with nothing fitted to the page
// (the page is laid out on A4 already): "" when the printer took the job, else CUPS's reason.
QString printFile(const QString& printer, const QString& pdfPath);

// The two the print run asks for.
inline Printers systemPrinters()
{
    return Printers { .defaultPrinterName = defaultPrinterName, .printFile = printFile };
}

} // namespace quillet::print

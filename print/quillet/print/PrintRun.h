#pragma once

#include "quillet/Checks.h"
#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/SymbolReading.h"
#include "quillet/print/PrintContext.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillet::print {

// The system's printers as the print run uses them: without them (empty functions) the system
// is taken to have no printer. The command line passes CUPS's (SystemPrinters.h); the window
// passes the same, loaded when it first needs them.
struct Printers {
    // The system's default printer of the moment, "" when there is none.
    std::function<QString()> defaultPrinterName;
    // Sends the finished PDF at `pdfPath` to `printer` on A4 portrait, not fitted to the page:
    // "" when the printer took it, else the reason it did not.
    std::function<QString(const QString& printer, const QString& pdfPath)> printFile;
};

struct PrintRequest {
    // The printer named in the window ("Текущий принтер"); empty: the system's default printer of the moment.
    QString printerName;
    // When set, the statement is written to this PDF file instead of a printer.
    QString pdfPath;
    // When no printer is named and none is installed, the statement is written as a PDF into this
    // directory, named after `declarationFileName` with ".pdf" in place of ".qlt".
    QString workingDirectory;
    QString declarationFileName;
    // The machine and the moment stamped on the statement; the current ones when not given.
    std::optional<PrintEnvironment> environment;
    // Where a statement goes when no PDF file is asked for.
    Printers printers;
    // How the user chooses another printer, told when the printer refuses the statement: the
    // window's «Выбрать принтер», the command line's --printer.
    QString otherPrinterHint = QStringLiteral("кнопкой «Выбрать принтер»");
    // Reads back every drawn symbol before the statement leaves the program (the window and the
    // command line pass the reading library's). Without one nothing is printed.
    SymbolReader readSymbol;
};

struct PrintResult {
    enum class Status {
        Printed, // the statement went to the printer or to `outputPath`
        Stopped, // a pre-print check stopped the run (see `checks`); nothing was printed
        Failed, // the printer or the file could not be opened, or a section could not be drawn
    };
    Status status = Status::Failed;
    PrePrintResult checks = PrePrintResult::Go;
    QString printerName; // the printer used, when printed on one
    QString outputPath; // the PDF written, when printed to a file
    int pages = 0;
    QStringList sectionsWithoutBarcode; // sections printed without a symbol, with the reason
    QString error;
};

// The print run without its automatic save (the window saves before it calls this; the command
// line prints a declaration that already comes from a file): the pre-print checks, then the title
// page and the eight sections, each with its barcode, on A4 portrait. Messages and the
// partly-filled-tables question go through `messages`.
PrintResult runPrint(const Declaration& declaration, const PrintRequest& request, MessageSink& messages);

} // namespace quillet::print

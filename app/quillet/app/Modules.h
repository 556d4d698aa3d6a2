#pragma once

#include "quillet/Messages.h"
#include "quillet/SymbolReading.h"
#include "quillet/print/PrintRun.h"

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

namespace quillet::app {

// What the window does not need until it prints or reads a statement lives in modules that it
// loads the first time it needs them, so that starting the window loads none of their libraries:
//   libquillet-printers.so  the system's printers (CUPS) and Qt's print dialog;
//   libquillet-reader.so    the barcode reader (zxing-cpp, the scanner, Qt PDF, OpenCV).
// A module has one entry point, looked up by name, which answers only the version it was built as.

struct PrintersModule {
    QString (*defaultPrinterName)();
    // "" when the printer took the job, else the reason it did not.
    QString (*printFile)(const QString& printer, const QString& pdfPath);
    // The print dialog: true and the chosen printer in `chosen`, false when cancelled.
    bool (*choosePrinter)(QWidget* owner, QString* chosen);
};
inline constexpr char kPrintersModuleEntry[] = "quillet_printers_module";
inline constexpr int kPrintersModuleVersion = 1;

struct ReaderModule {
    // The reader the print run proves its symbols with (a SymbolReader).
    ReadSymbol (*readDrawnSymbol)(const QImage& image);
    // The scan dialog with the office's key from `keyDirectory`: true and the eight section lines
    // in `lines`, false when the key is missing or the user cancelled.
    bool (*scanStatement)(
        QWidget* owner, const QString& keyDirectory, MessageSink& messages, QStringList* lines);
};
inline constexpr char kReaderModuleEntry[] = "quillet_reader_module";
inline constexpr int kReaderModuleVersion = 2;

template <typename Module> struct Loaded {
    const Module* module = nullptr;
    QString error; // why there is no module
};

// The modules, each loaded on its first call from whichever thread makes it, and never unloaded.
const Loaded<PrintersModule>& printersModule();
const Loaded<ReaderModule>& readerModule();

// The print run's printers from the module; without it, printing on a printer fails with the
// reason and no default printer is known.
print::Printers loadedPrinters();

} // namespace quillet::app

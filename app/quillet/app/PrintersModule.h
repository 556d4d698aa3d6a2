#pragma once

#include "quillet/print/PrintRun.h"

#include <QString>

class QWidget;

namespace quillet::app {

// What the printers module gives the window: the system's printers (CUPS) and Qt's print dialog.
// They are a module of their own (libquillet-printers.so), loaded when the window first asks for
// a printer, so that starting the window loads neither CUPS nor Qt's printing.
struct PrintersModule {
    QString (*defaultPrinterName)();
    // "" when the printer took the job, else the reason it did not.
    QString (*printFile)(const QString& printer, const QString& pdfPath);
    // The print dialog: true and the chosen printer in `chosen`, false when cancelled.
    bool (*choosePrinter)(QWidget* owner, QString* chosen);
};

// The module's one entry point, looked up by name; it answers only the version it was built as.
inline constexpr char kPrintersModuleEntry[] = "quillet_printers_module";
inline constexpr int kPrintersModuleVersion = 1;

struct LoadedPrintersModule {
    const PrintersModule* module = nullptr;
    QString error; // why there is no module
};

// The module, loaded on the first call from whichever thread makes it.
const LoadedPrintersModule& printersModule();

// The print run's printers from the module; without it, printing on a printer fails with the
// reason and no default printer is known.
print::Printers loadedPrinters();

} // namespace quillet::app

#pragma once

#include "quillet/Extract.h"
#include "quillet/StaffList.h"

#include "quillet/Messages.h"
#include "quillet/ReportTable.h"
#include "quillet/Result.h"
#include "quillet/SymbolReading.h"
#include "quillet/app/Preview.h"
#include "quillet/print/PrintRun.h"

#include <QString>
#include <QStringList>

#include <optional>

class QImage;
class QWidget;

namespace quillet::app {

// What the window does not need until it prints or reads a statement lives in modules that it
// loads the first time it needs them, so that starting the window loads none of their libraries:
//   libquillet-printers.so  the system's printers (CUPS) and Qt's print dialog;
//   libquillet-reader.so    the barcode reader (zxing-cpp, the scanner, Qt PDF, OpenCV);
//   libquillet-statement.so the printed statement: its pages, the sealing library and the PDF417
//                           encoder (libcrypto), for printing and the preview;
//   libquillet-workbook.so  the office's report files, the workbook through libxlsxwriter.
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

struct StatementModule {
    // The print run (print::runPrint).
    print::PrintResult (*runPrint)(
        const Declaration& declaration, const print::PrintRequest& request, MessageSink& messages);
    // The statement drawn for the screen as the print run draws it; nothing when a value ended
    // the drawing (its message given as an error).
    std::optional<StatementPreview> (*drawPreview)(const Declaration& declaration, MessageSink& messages);
};
inline constexpr char kStatementModuleEntry[] = "quillet_statement_module";
inline constexpr int kStatementModuleVersion = 1;

struct WorkbookModule {
    // The report file's format from its extension, and the file written in it (ReportXlsx.h).
    bool (*isReportFileName)(const QString& path);
    Result<QStringList> (*writeReportFile)(const QString& path, const QList<ReportTable>& tables,
        const QString& title, const ReportFileOptions& options);
    // The office's register at `location` (OfficeRegister.h): its tables over the files and
    // folders given, and loading a year's staff list into it. The database drivers come with the
    // module, so the window loads none until the office opens its register.
    Result<QList<ReportTable>> (*registerTables)(const QString& location, const QStringList& filesOrFolders,
        const QList<HandIn>& only, const QString& calendarFile, QList<RegisterProblem>& problems);
    Result<int> (*loadStaffList)(
        const QString& location, int year, const QString& file, QStringList& problems);
    Result<QList<ReportTable>> (*publishedTables)(const QString& location, const QStringList& filesOrFolders,
        const PublishOptions& options, QList<RegisterProblem>& problems);
    Result<ReportTable> (*comparisonTable)(const QString& location, const QString& lastYear,
        const QStringList& thisYear, QList<RegisterProblem>& problems);
    // A statement read in the window recorded in the register: its eight section lines (a
    // section not read empty), what it was read from; nothing else to tell when it was recorded.
    Result<void> (*recordReading)(const QString& location, const QStringList& lines, const QString& source);
    // The declaration file saved for a statement read in the window (its lines as recorded),
    // noted in the register by its content.
    Result<void> (*noteSavedReading)(
        const QString& location, const QStringList& lines, const QByteArray& content, const QString& path);
    // The declaration files among those given that the register does not know, recorded (add).
    Result<int> (*recordFiles)(
        const QString& location, const QStringList& filesOrFolders, QList<RegisterProblem>& problems);
};
inline constexpr char kWorkbookModuleEntry[] = "quillet_workbook_module";
inline constexpr int kWorkbookModuleVersion = 4;

template <typename Module> struct Loaded {
    const Module* module = nullptr;
    QString error; // why there is no module
};

// A module or helper program of the window's own: beside the program, in its private folder
// when installed, or where the build put it; "" when it is not there.
QString privateFilePath(const QString& fileName);

// The modules, each loaded on its first call from whichever thread makes it, and never unloaded.
const Loaded<PrintersModule>& printersModule();
const Loaded<ReaderModule>& readerModule();
const Loaded<StatementModule>& statementModule();
const Loaded<WorkbookModule>& workbookModule();

// The print run's printers from the module; without it, printing on a printer fails with the
// reason and no default printer is known.
print::Printers loadedPrinters();

} // namespace quillet::app

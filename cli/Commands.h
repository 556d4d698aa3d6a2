#pragma once

#include "quillet/office/RegisterDatabase.h"

#include "quillet/scan/Collector.h"
#include "quillet/scan/Reading.h"
#include "quillet/scan/SymbolFinder.h"
#include "quillet/scan/Unseal.h"

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

namespace quillet::cli {

// Runs one command line (without the program name) with the given streams; returns the exit
// status. Kept apart from main() so that tests run commands in-process. Standard input is read
// as bytes (UTF-8 text).
int run(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err);

// What `read` has met so far over its files or scanned pages: the symbols found, the places where
// a symbol was seen and not read, and whether anything failed.
struct ReadTally {
    bool failed = false;
    int symbols = 0;
    int unread = 0;

    // Counts a file or a scanned page read and says on `err` its notes and error, then each
    // problem as "SOURCE, страница PAGE: …".
    void take(const scan::ReadReport& report, const QString& source, QTextStream& err);
};

// The office's private key for `read`: KEY_PATH, or private.key in the working directory. A key
// that cannot be used is told on `err` ("read: …").
Result<scan::PrivateKey> readOfficeKey(const QString& keyPath, QTextStream& err);

// What `read` does once every page is read: reports each declarant's sections found and missing
// on `out` and writes the statements as declaration files where OUT says (see the usage text).
// `tally` is what the reading met. Returns the exit status.
// Each statement is recorded in the office's register `database` as read from `source` ("файлы
// a.pdf, b.png", "сканер pnm:0"); a register that cannot be written is told, the files are
// written all the same, and the exit status is 1.
int writeReadStatements(const scan::StatementCollector& collector, const ReadTally& tally,
    const QString& output, const office::RegisterLocation& database, const QString& source, QTextStream& out,
    QTextStream& err);

} // namespace quillet::cli

#pragma once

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

// What `read` says of a file or a scanned page read: its notes and error, then each problem as
// "SOURCE, страница PAGE: …", on `err`.
void tellReport(const scan::ReadReport& report, const QString& source, QTextStream& err);

// The office's private key for `read`: KEY_PATH, or private.key in the working directory. A key
// that cannot be used is told on `err` ("read: …").
Result<scan::PrivateKey> readOfficeKey(const QString& keyPath, QTextStream& err);

// What `read` does once every page is read: reports each declarant's sections found and missing
// on `out` and writes the statements as declaration files where OUT says (see the usage text).
// `symbols` is the number of symbols found, `unread` the places where a symbol was seen and not
// read, `failed` whether anything failed before. Returns the exit status.
int writeReadStatements(const scan::StatementCollector& collector, int symbols, int unread,
    const QString& output, bool failed, QTextStream& out, QTextStream& err);

} // namespace quillet::cli

#pragma once

#include <QStringList>
#include <QTextStream>

namespace quillet::cli {

// `quillet-cli scanners`: the scanners SANE finds, one a line: name, a tab, maker and model.
int listScannersCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `quillet-cli read --scanner ...`: reads printed statements straight from a scanner, page by
// page as they are scanned, and writes them as `read` does for files.
int readFromScanner(const QStringList& args, QTextStream& out, QTextStream& err);

// Whether a `read` command line reads from a scanner rather than from files.
bool readsFromScanner(const QStringList& args);

} // namespace quillet::cli

#pragma once

#include <QStringList>
#include <QTextStream>

namespace quillet::cli {

// Runs one command line (without the program name) with the given streams; returns the exit
// status. Kept apart from main() so that tests run commands in-process.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace quillet::cli

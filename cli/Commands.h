#pragma once

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

namespace quillet::cli {

// Runs one command line (without the program name) with the given streams; returns the exit
// status. Kept apart from main() so that tests run commands in-process. Standard input is read
// as bytes (UTF-8 text).
int run(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err);

} // namespace quillet::cli

#pragma once

#include <QStringList>
#include <QTextStream>

namespace quillet::cli {

// The office's commands over declaration files read back: the register of statements received,
// the extract for the official website and the comparison with last year.
int registerStatements(const QStringList& args, QTextStream& out, QTextStream& err);
int publishStatements(const QStringList& args, QTextStream& out, QTextStream& err);
int compareStatements(const QStringList& args, QTextStream& out, QTextStream& err);

// Their part of the help text, in English and in Russian.
QString registerUsage();
QString registerUsageRussian();

} // namespace quillet::cli

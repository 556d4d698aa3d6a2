#pragma once

#include "quillet/office/RegisterDatabase.h"

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace quillet::cli {

// The office's commands over declaration files read back: the register of statements received,
// the extract for the official website and the comparison with last year.
int registerStatements(const QStringList& args, QTextStream& out, QTextStream& err);
int publishStatements(const QStringList& args, QTextStream& out, QTextStream& err);
int compareStatements(const QStringList& args, QTextStream& out, QTextStream& err);
// Records declaration files the register does not know yet.
int addStatements(const QStringList& args, QTextStream& out, QTextStream& err);
// Loads the staff list of a reporting year into the register.
int loadStaff(const QStringList& args, QTextStream& out, QTextStream& err);

// The program's own folder: $QUILLET_HOME, else ~/Quillet.
QString programFolder();

// The office's register the commands record into and read from: "--database URL" taken out of
// `args` (a PostgreSQL server, postgresql://user@host:port/database, or a SQLite file), else
// "register.sqlite" in the program's folder ($QUILLET_HOME, default ~/Quillet). Nothing, with
// the reason told on `err`, when the URL cannot be read.
std::optional<office::RegisterLocation> takeRegisterLocation(
    QStringList& args, const QString& command, QTextStream& err);

// Their part of the help text, in English and in Russian.
QString registerUsage();
QString registerUsageRussian();

} // namespace quillet::cli

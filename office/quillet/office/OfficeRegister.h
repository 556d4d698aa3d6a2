#pragma once

#include "quillet/Comparison.h"
#include "quillet/Extract.h"
#include "quillet/ReportTable.h"
#include "quillet/Result.h"
#include "quillet/StaffList.h"
#include "quillet/office/RegisterDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillet::office {

// What the register shows, as the command line prints it and the window's dialog shows it: the
// statements received (from the files and folders given, with what the register knows of them),
// and for each year with a staff list who has handed in, with the deadlines.
struct RegisterView {
    QList<ReportTable> tables; // the statements first (unless `only` is given), then a staff table a year
    QList<RegisterProblem> problems;
    bool anythingSkipped = false;
};

// `only` keeps the staff rows of those states alone and leaves the statements' table out.
// `calendarFile` is the officer's holidays.txt (may be missing).
Result<RegisterView> registerView(const RegisterLocation& location, const QStringList& filesOrFolders,
    const QList<HandIn>& only, const QString& calendarFile);

// The register's knowledge of declaration files, opened for reading: nothing when there is no
// register yet (the files are then taken as they say).
Result<std::unique_ptr<RegisterDatabase>> openForReading(const RegisterLocation& location);

// The website extract of the statements in `filesOrFolders`, with what the register knows of
// them (publishedTables); `problems` gets the register's and the extract's.
Result<QList<ReportTable>> publishedView(const RegisterLocation& location, const QStringList& filesOrFolders,
    const CountryNames& countries, const PublishOptions& options, QList<RegisterProblem>& problems);
// Last year's statements against this year's (compareRegisters), sections not read left uncompared.
Result<QList<StatementComparison>> comparisonView(const RegisterLocation& location, const QString& lastYear,
    const QStringList& thisYear, QList<RegisterProblem>& problems);

// Records the declaration files among `filesOrFolders` that the register does not know yet, each
// as received in that file (its sections as the file holds them), and notes the file. Returns how
// many statements were recorded; files that are not statements are in `problems`.
Result<int> recordFiles(
    const RegisterLocation& location, const QStringList& filesOrFolders, QList<RegisterProblem>& problems);

// Reads a staff list (CSV, or the first sheet of an .xlsx workbook) and keeps it in the register
// as the list of `year`. The rows that could not be taken are in `problems`; the number of people
// kept is returned.
Result<int> loadStaffList(
    const RegisterLocation& location, int year, const QString& file, QStringList& problems);

} // namespace quillet::office

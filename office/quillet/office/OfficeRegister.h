#pragma once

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

// Reads a staff list (CSV, or the first sheet of an .xlsx workbook) and keeps it in the register
// as the list of `year`. The rows that could not be taken are in `problems`; the number of people
// kept is returned.
Result<int> loadStaffList(
    const RegisterLocation& location, int year, const QString& file, QStringList& problems);

} // namespace quillet::office

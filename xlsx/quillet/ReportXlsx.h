#pragma once

#include "quillet/ReportTable.h"
#include "quillet/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillet {

// The tables as an .xlsx workbook, one sheet per table: the caption on top, the header frozen
// under it (a group's heading merged over its columns), one spreadsheet row per line of the
// table, a cell that spans lines merged over them, numbers as numbers (an area with the places it
// was declared with), dates as dates, columns as wide as their text, rows as high as their wrapped
// text; printed landscape on A4, as wide as the page, the header repeated on every page. A text longer than a
// cell holds is cut with a mark that says so, and each such cell is told in `notes` (sheet, row, column). The
// reason when the workbook cannot be made.
Result<QByteArray> reportXlsx(const QList<ReportTable>& tables, QStringList* notes = nullptr);

} // namespace quillet

namespace quillet {

// The formats a report file can have, told by its extension: .xlsx, .html (.htm), .csv, .txt.
bool isReportFileName(const QString& path);
// Writes the tables to `path` in the format its extension names, whole or not at all. The error
// is the whole message for the user, with the path; a file written gives what the user must still
// be told of it (a cell cut to fit).
Result<QStringList> writeReportFile(const QString& path, const QList<ReportTable>& tables,
    const QString& title, const ReportFileOptions& options = {});

} // namespace quillet

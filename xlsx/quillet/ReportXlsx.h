#pragma once

#include "quillet/ReportTable.h"
#include "quillet/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillet {

// The tables as an .xlsx workbook, one sheet per table: the caption on top, the header frozen
// under it (a group's heading merged over its columns), one spreadsheet row per line of the
// table, a cell that spans lines merged over them, numbers as numbers, columns as wide as their
// text. The reason when the workbook cannot be made.
Result<QByteArray> reportXlsx(const QList<ReportTable>& tables);

} // namespace quillet

namespace quillet {

// The formats a report file can have, told by its extension: .xlsx, .html (.htm), .csv, .txt.
bool isReportFileName(const QString& path);
// Writes the tables to `path` in the format its extension names, whole or not at all. The error
// is the whole message for the user, with the path.
Result<void> writeReportFile(const QString& path, const QList<ReportTable>& tables, const QString& title);

} // namespace quillet

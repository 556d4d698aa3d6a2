#pragma once

#include "quillet/ReportTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillet {

// The tables as an .xlsx workbook, one sheet per table: the caption on top, the header frozen
// under it (a group's heading merged over its columns), one spreadsheet row per line of the
// table, a cell that spans lines merged over them, numbers as numbers, columns as wide as their
// text. nullopt and the reason when the workbook cannot be made.
std::optional<QByteArray> reportXlsx(const QList<ReportTable>& tables, QString* error);

} // namespace quillet

namespace quillet {

// The formats a report file can have, told by its extension: .xlsx, .html (.htm), .csv, .txt.
bool isReportFileName(const QString& path);
// Writes the tables to `path` in the format its extension names, whole or not at all; the reason,
// for the user, when it could not be written.
std::optional<QString> writeReportFile(const QString& path, const QList<ReportTable>& tables, const QString& title);

} // namespace quillet

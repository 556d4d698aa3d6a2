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

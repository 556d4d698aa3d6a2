#pragma once

#include "quillet/ReportTable.h"

#include <QList>
#include <QString>

#include <optional>

// What the register, its extract and the comparison of two years share in making their cells.
// Not for use outside them.
namespace quillet::detail {

// An area or an amount as a number: "54.3", "54,3" and "54" read; anything else does not.
std::optional<double> numberOf(const QString& text);
// An area as declared, with a decimal comma.
QString areaText(const QString& area);
// A person's or an official's key within one reporting year.
QString yearKey(int year, const QString& key);

ReportCell numberCell(double value, const QString& text);
ReportCell dateCell(const QDate& date);
ReportCell countCell(qsizetype count);
// Gives the first cell of `column` in rows [first, first + count) the span of them all.
void spanRows(QList<ReportRow>& rows, qsizetype first, qsizetype count, qsizetype column);

} // namespace quillet::detail

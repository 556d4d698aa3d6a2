#pragma once

#include "quillet/Result.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace quillet {

// The rows of the first sheet of an .xlsx workbook, as text: what a personnel system exports a
// staff list as. Empty cells are empty strings; a number is its shortest decimal text. The file
// comes from outside: a damaged file or one that unpacks to more than a staff list can hold is
// refused with the reason.
Result<QList<QStringList>> workbookRows(const QByteArray& workbook);

} // namespace quillet

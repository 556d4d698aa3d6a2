#pragma once

#include "quillet/Register.h"

#include <QList>
#include <QString>

namespace quillet {

// What changed between two statements of one person: the income and the objects, vehicles,
// accounts and obligations that appeared or disappeared.
struct ItemChange {
    Section section;
    bool appeared = false; // else disappeared
    QString description; // the item's fields as the statement holds them
};
struct StatementComparison {
    QString official; // "Иванов Иван Иванович"
    QString person; // "сам служащий", or the relation and the relative's name
    int oldYear = 0;
    int newYear = 0;
    QString oldPath; // empty when only the new year has a statement
    QString newPath; // empty when only the old year has one
    double oldIncome = 0;
    double newIncome = 0;
    QList<ItemChange> changes;
    // Sections not read in one of the two statements: nothing of them is compared, and they
    // are shown as "не считан", never as property that disappeared.
    QList<Section> notRead;
    bool incomeKnown() const { return !notRead.contains(Section::Income); }
};
StatementComparison compareStatements(const ReceivedStatement& older, const ReceivedStatement& newer);
// Two registers (last year's and this year's): the statements in force matched by official and
// person; a person found in only one of them gets a comparison with the other path empty.
QList<StatementComparison> compareRegisters(const StatementRegister& older, const StatementRegister& newer);
// The comparisons as a list to read on a terminal.
QString comparisonText(const QList<StatementComparison>& comparisons);
// The same as a table, for a file.
ReportTable comparisonTable(const QList<StatementComparison>& comparisons);

} // namespace quillet

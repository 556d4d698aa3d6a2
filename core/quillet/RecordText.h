#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/SystemInfo.h"

#include <QStringList>

namespace quillet {

// The record text carries a declaration in files and barcodes: eight section lines, each the
// person block followed by one section's body. Fields are bracketed ("[text]"), blocks are a tag
// in braces followed by a body in braces; there is no escape, so a field never holds a bracket.

inline constexpr int kPersonFieldCount = 18;

inline const QString kIntegrityMessage =
    QStringLiteral("Нарушена целостность персональных данных, заполнение формы невозможно!");

// "{PERSON}{[surname]...[versions]}"; the relative's six fields are empty for a statement about
// oneself, whatever the relative's fields hold.
QString writePersonBlock(const TitlePage& title, const SystemInfo& system);
// "{1}{...}", "{211}{...}...{216}{...}", "{221}{...}..", "{3}{...}" .. "{5.2}{...}".
QString writeSectionBody(Section section, const Declaration& declaration);
// The person block immediately followed by the section's body; no line end.
QString writeSectionLine(Section section, const Declaration& declaration, const SystemInfo& system);
// The eight section lines in form order, each followed by CR LF.
QString writeDeclaration(const Declaration& declaration, const SystemInfo& system);

// The fields of one block "{tag}{[a][b]...}", in order; "[]" gives one empty field. An
// unfinished field is dropped, characters outside brackets are ignored. No tag: no fields.
QStringList splitFields(QStringView block);

struct SeparatedLine {
    QString personBlock; // from the first "{PERSON}" to the first "]}" after it, inclusive
    QString body;        // everything after that "]}"
};
SeparatedLine separateLine(const QString& line);

enum class ReadOutcome {
    Filled,             // the declaration was filled from the lines
    PersonBlocksDiffer, // the integrity message was shown, nothing changed
    NoPersonBlock,      // the first person block does not hold 18 fields; nothing changed
};

// Fills `declaration` from eight section lines (without line ends; missing lines read as
// empty), as loading a file and reading barcodes do. Title fields and fixed amounts are
// overwritten; other incomes, property objects and table rows are added to those present, except
// that the first row of each table section is written into the table's last row. Every row read
// is kept as it stands: the checks made while typing do not apply to what was already written.
ReadOutcome readDeclaration(const QStringList& lines, Declaration& declaration,
                            MessageSink& messages);

} // namespace quillet

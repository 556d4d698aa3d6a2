#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/Result.h"
#include "quillet/SystemInfo.h"

#include <QStringList>

#include <array>
#include <optional>

namespace quillet {

// The record text carries a declaration in files and barcodes: eight section lines, each the
// person block followed by one section's body. Fields are bracketed ("[text]"), blocks are a tag
// in braces followed by a body in braces; there is no escape, so a field never holds a bracket.

inline constexpr int kPersonFieldCount = 18;

inline const QString kIntegrityMessage
    = QStringLiteral("Нарушена целостность персональных данных, заполнение формы невозможно!");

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
    QString body; // everything after that "]}"
};
SeparatedLine separateLine(const QString& line);

enum class ReadOutcome {
    Filled, // the lines were read
    PersonBlocksDiffer, // the integrity message was shown; nothing was read
    NoPersonBlock, // the first person block does not hold 18 fields; nothing was read
};

// A property object as read: its kind is the position of the block it stood in.
struct ReadRealEstate {
    RealEstateKind kind;
    RealEstateRow row;
    bool operator==(const ReadRealEstate&) const = default;
};
struct ReadVehicle {
    VehicleKind kind;
    VehicleRow row;
    bool operator==(const ReadVehicle&) const = default;
};

// What eight section lines hold, before it is put anywhere. Every row is kept as it stands: the
// checks made while typing do not apply to what was already written.
struct RecordContent {
    // The title page, fill date included. For a statement about oneself the relative's fields are
    // not in the text: they stay as a fresh title page has them and are not taken by a merge.
    TitlePage title;
    // The six fixed amounts, when the income body holds at least six fields.
    std::optional<std::array<QString, IncomeSection::kFixedCount>> amounts;
    // Every pair of kind and amount after the fixed amounts, in the order read.
    QList<OtherIncomeRow> otherIncomes;
    // Property objects in the order read: kind by kind, each kind's rows in their order.
    QList<ReadRealEstate> realEstate;
    QList<ReadVehicle> vehicles;
    // The rows of each table section, by table number 1..5 at index 0..4.
    std::array<QList<TableRow>, Declaration::kTableCount> tableRows;

    const QList<TableRow>& rows(TableKind kind) const { return tableRows.at(int(kind) - 1); }
    bool operator==(const RecordContent&) const = default;
};

// Why eight section lines gave nothing: PersonBlocksDiffer (the integrity message) or
// NoPersonBlock ("нет данных справки").
struct RecordFailure : Error {
    ReadOutcome outcome = ReadOutcome::NoPersonBlock;
};

// Reads eight section lines (without line ends; missing lines read as empty), as loading a file
// and reading barcodes do. Lines whose person blocks differ are refused with the integrity
// message, which is also shown through `messages`; a first person block without its 18 fields
// is refused without one.
Result<RecordContent, RecordFailure> readRecord(const QStringList& lines, MessageSink& messages);

// Puts what was read into a declaration the way the window takes it in: the title page and the
// fixed amounts are replaced (the relative's fields only for a statement about a relative),
// other incomes and property objects are added after those present, and each table's rows go
// through mergeTableRows.
void mergeRecord(const RecordContent& content, Declaration& declaration);
void mergeTitle(const TitlePage& read, TitlePage& title);
// The first row read is written into the table's last row, the others are appended after it.
void mergeTableRows(const QList<TableRow>& read, TableSection& table);

} // namespace quillet

#pragma once

#include "quillet/Declaration.h"
#include "quillet/ReportTable.h"
#include "quillet/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// The office's register of statements received: the declaration files read back from the
// barcodes, grouped by official and reporting year.

// Names and fields compared the way an officer reads them: case, "ё" and runs of blanks aside.
QString comparableText(const QString& text);

// Whom a statement is about, from the declarant kind and the relation written on the title page.
enum class Relation { Self, Wife, Husband, Daughter, Son, Unknown };
Relation relationOf(const TitlePage& title);
// How the published extract names a relative: "Супруга", "Супруг", "Несовершеннолетний ребенок";
// empty for the official and for a relation it cannot name.
QString publishedRelation(Relation relation);
// The relation in the nominative, as a list or a message names a person outside the printed title
// page (which says whose: "супруги", "несовершеннолетнего сына"): "супруга", "супруг",
// "несовершеннолетний сын", "несовершеннолетняя дочь"; empty for the official and for a relation
// it cannot name.
QString relationNoun(Relation relation);

// What the office's register knows of a declaration file, by its content: the sections its
// statement lacked when the file was written. A file written from an incomplete scan holds those
// sections empty, which must never pass for "nothing declared".
class ReadingIndex {
public:
    struct Entry {
        qint64 statement = 0;
        QList<Section> notRead;
    };
    virtual ~ReadingIndex() = default;
    virtual std::optional<Entry> lookup(const QByteArray& fingerprint) const = 0;
};

// The fingerprint of a declaration file's content (SHA-256, hexadecimal).
QByteArray contentFingerprint(const QByteArray& content);

struct ReceivedStatement {
    QString path; // the file it was read from
    Declaration declaration;
    // Sections not read: those whose lines the file does not hold, and those the register says
    // were not read when the file was written. Never shown as empty.
    QList<Section> missing;
    QByteArray fingerprint; // of the file's content
    qint64 recorded = 0; // the register's statement, when the register knows the file
    QDate fillDate;
    int year = 0; // the reporting year: the year before the fill date's
    Relation relation = Relation::Self;

    // Set when the register is put together.
    bool inForce = true; // the latest statement of this person and year
    QDate replacedOn; // when not in force: the fill date of the one that is
    bool officialHasNone = false; // about a relative, and the official has no statement that year

    QString officialName() const; // "Иванов Иван Иванович"
    QString personName() const; // the relative's name, or the official's for their own
    // The same official: names (case and blanks aside) and birth date.
    QString officialKey() const;
    // The same person: the official and, for a relative, the relative's names and birth date.
    QString personKey() const;
};

// Something about one file or one official that the officer must know; `skipped` when the file
// is not in the register (or the extract) because of it.
struct RegisterProblem {
    QString path;
    QString text;
    bool skipped = true; // the statement was left out
    bool fails = false; // kept in, but what is written of it is not the statement's: the command fails
    // Nothing is written until the officer settles it (a country that cannot be told).
    bool blocks = false;

    bool operator==(const RegisterProblem&) const = default;
};

// The problems as the officer reads them: one line each ("FILE: пропущен: …", a line end inside
// a text made a blank), each told once however many ways it was come upon. The window shows the
// file's name alone, the command line its path as given.
enum class ProblemPath { AsGiven, FileName };
QStringList problemLines(const QList<RegisterProblem>& problems, ProblemPath path = ProblemPath::AsGiven);

struct StatementRegister {
    // Ordered by reporting year, official (by name, then birth date), the official's own
    // statement first, then the spouse, then the children by birth date; the same person's
    // statements by fill date.
    QList<ReceivedStatement> statements;
    QList<RegisterProblem> problems;

    bool anythingSkipped() const;
};

// One declaration file, as the register takes it; the reason, with the file, when it is not a
// statement the register can file (not a declaration, damaged, without the official's name or a
// readable fill date).
Result<ReceivedStatement> readReceivedStatement(const QString& path);
// The same from the decoded lines of a file.
Result<ReceivedStatement> receivedStatement(const QString& path, const QStringList& lines);

// What the office's register knows of the file the statement was read from: its sections not
// read are added to `missing`. Nothing when the register does not know the file.
void applyReadingIndex(ReceivedStatement& statement, const ReadingIndex* index);

// The declaration files among `filesOrFolders`: a file as given, a folder's files (hidden ones
// aside), each path once. What is not a file or folder, and a folder's subfolders, are problems.
QStringList statementFiles(const QStringList& filesOrFolders, QList<RegisterProblem>& problems);

// Reads every file and puts the register together; with the office's register, the sections
// that were not read are taken from it, and of several files written for one statement only the
// latest (the one with the most sections read) is kept.
StatementRegister readRegister(const QStringList& filesOrFolders, const ReadingIndex* index = nullptr);
// The same files read, not yet put together (buildRegister), their problems added to `problems`.
QList<ReceivedStatement> readStatements(
    const QStringList& filesOrFolders, const ReadingIndex* index, QList<RegisterProblem>& problems);
// Puts statements already read together: orders them, marks the one in force for each person
// and year, and notes namesakes (one name, two birth dates) and relatives' statements whose
// official has none.
StatementRegister buildRegister(QList<ReceivedStatement> statements, QList<RegisterProblem> problems);

// The counts the register shows.
qsizetype realEstateCount(const Declaration& declaration); // section 2.1
qsizetype vehicleCount(const Declaration& declaration); // section 2.2
// The declared annual income: the section 1 total, as the statement prints it, and as a number.
QString incomeText(const Declaration& declaration);
double incomeValue(const Declaration& declaration);
// Whether every amount of the income can be counted (amountsNotNumbers is empty).
bool incomeIsKnown(const Declaration& declaration);

// The register as a table: one row per statement, a block per official and year.
ReportTable registerTable(const StatementRegister& reg);

// The words in a cell whose section was not read.
inline const QString kNotRead = QStringLiteral("не считан");
inline const QString kNotReceived = QStringLiteral("сведения не получены");

} // namespace quillet

#pragma once

#include "quillet/Declaration.h"
#include "quillet/SystemInfo.h"
#include "quillet/scan/Unseal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace quillet::scan {

// The section number as the statement prints it: "1", "2.1" .. "5.2".
QString sectionNumber(Section section);
// The section a section line carries, from the tag of its body; none for a line that is not
// a section line of a statement.
std::optional<Section> sectionOfLine(const QString& line);

// Macro PDF417 data of a symbol read from an image; index -1 when there is none (a symbol that
// stands alone, or a text typed by a scanner).
struct SequenceInfo {
    int index = -1;
    int count = -1;
    QByteArray id;
};

// What became of one scanned symbol.
enum class ScanVerdict {
    Taken,          // a section was read and put in its place
    Duplicate,      // this section (or this very symbol) was already read: taken once
    Partial,        // a piece of a section printed as several symbols; waits for the others
    Empty,          // nothing was scanned
    NotOurs,        // not a symbol of a statement, or a damaged or partial scan
    WrongKey,       // sealed for another key
    OtherDeclarant, // a section of another declarant's statement than the symbols before it
    Conflict,       // the section was already read with other contents
};

struct ScanOutcome {
    ScanVerdict verdict = ScanVerdict::NotOurs;
    std::optional<Section> section; // when known (also for a piece whose beginning was read)
    int statement = -1;             // index into statements() of the statement it went to

    bool accepted() const
    {
        return verdict == ScanVerdict::Taken || verdict == ScanVerdict::Duplicate || verdict == ScanVerdict::Partial;
    }
};

// The sections read of one declarant's statement.
struct CollectedStatement {
    QString personBlock;
    std::array<QString, kSectionCount> lines; // empty while a section is missing

    bool has(Section section) const { return !lines[size_t(section)].isEmpty(); }
    bool complete() const;
    QList<Section> missing() const;
    QList<Section> found() const;
    // The eight lines in form order (1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2); a missing one empty.
    QStringList orderedLines() const;
    // The surname, name and patronymic of the declarant, for messages.
    QString declarantName() const;
    // The machine fields written with the statement (operating system, framework versions).
    SystemInfo system() const;
};

// Gathers scanned symbols into statements: each symbol is opened at once, put in its section's
// place whatever the order, and a section read twice is kept once. A section printed as several
// symbols is put together from its pieces: by their Macro PDF417 segment numbers when the reader
// gives them, else in the order they come, trying the waiting pieces until the compressed layer
// ends with a matching check value.
class StatementCollector {
public:
    enum class Declarants { One, Many };

    StatementCollector(PrivateKey key, Declarants declarants);

    ScanOutcome add(QByteArrayView text, const SequenceInfo& sequence = {});

    const std::vector<CollectedStatement>& statements() const { return m_statements; }
    const PrivateKey& key() const { return m_key; }
    // Pieces of sections still waiting for the rest of their section.
    int waitingPieces() const;

private:
    ScanOutcome takeLine(const QByteArray& lineBytes);
    // A piece of a section printed as several symbols: its opened bytes, and its text as scanned.
    struct Piece {
        QByteArray plain;
        QByteArray text;
    };
    struct Assembled {
        QByteArray line;
        QList<QByteArray> texts; // the scanned texts of the pieces it was made of
    };
    std::optional<Assembled> completeLoose();
    ScanOutcome takeAssembled(const Assembled& assembled);
    ScanOutcome partial(QByteArrayView beginning) const;
    void dropBeginningsOf(const QString& line);

    PrivateKey m_key;
    Declarants m_declarants;
    std::vector<CollectedStatement> m_statements;
    QHash<QByteArray, std::optional<Section>> m_seenTexts; // symbols already taken, as scanned
    std::map<QByteArray, std::map<int, Piece>> m_sequences; // Macro PDF417 file id -> pieces
    std::map<QByteArray, int> m_sequenceCounts;
    QList<Piece> m_heads; // beginnings of sections waiting for their rest
    QList<Piece> m_loose; // pieces that continue a section
};

} // namespace quillet::scan

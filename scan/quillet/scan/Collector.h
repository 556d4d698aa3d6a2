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
    Taken, // a section was read and put in its place
    Duplicate, // this section (or this very symbol) was already read: taken once
    Partial, // a piece of a section printed as several symbols; waits for the others
    Empty, // nothing was scanned
    NotOurs, // not a symbol of a statement, or a damaged or partial scan
    WrongKey, // sealed for another key
    OtherDeclarant, // a section of another declarant's statement than the symbols before it
    Conflict, // the section was already read with other contents
};

struct ScanOutcome {
    ScanVerdict verdict = ScanVerdict::NotOurs;
    std::optional<Section> section; // when known (also for a piece whose beginning was read)
    int statement = -1; // index into statements() of the statement it went to

    bool accepted() const
    {
        return verdict == ScanVerdict::Taken || verdict == ScanVerdict::Duplicate
            || verdict == ScanVerdict::Partial;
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
    // Symbols refused because they were sealed for another key than this collector's.
    int symbolsForAnotherKey() const { return m_symbolsForAnotherKey; }

    // Putting pieces together is a search (which piece follows which), and pieces come from
    // anyone: the whole search of a run is bounded, in stream checks and in bytes inflated.
    // Once the bound is reached no more pieces are joined, and joinLimitReached() says so.
    static constexpr qint64 kJoinStepLimit = 20'000;
    static constexpr qint64 kJoinByteLimit = 256 * 1024 * 1024;
    qint64 joinSteps() const { return m_joinSteps; }
    bool joinLimitReached() const { return m_joinLimitReached; }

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
    std::optional<Assembled> completeSequence(const QByteArray& id);
    // One check of a joined stream, counted against the run's bound; none once it is spent.
    std::optional<StreamCheck> countedCheck(QByteArrayView compressed);
    ScanOutcome takeAssembled(const Assembled& assembled);
    ScanOutcome partial(QByteArrayView beginning) const;
    void dropBeginningsOf(const QString& line);

    PrivateKey m_key;
    int m_symbolsForAnotherKey = 0;
    Declarants m_declarants;
    std::vector<CollectedStatement> m_statements;
    // Person block -> its statement: a stack of thousands of declarants is sorted in one pass.
    QHash<QString, qsizetype> m_statementOf;
    QHash<QByteArray, std::optional<Section>> m_seenTexts; // symbols already taken, as scanned
    // Macro PDF417 file id -> segment index -> every piece read for it. A file id is unique only
    // within one statement: two declarants' sections in one stack may share it, so a segment
    // keeps all its candidates and the join tries them, and the joined line goes to the
    // declarant it names.
    struct SequencePiece {
        Piece piece;
        int count = -1; // the sequence's length as this symbol gives it; -1 when it does not
    };
    std::map<QByteArray, std::map<int, std::vector<SequencePiece>>> m_sequences;
    qint64 m_joinSteps = 0;
    qint64 m_joinBytes = 0;
    bool m_joinLimitReached = false;
    QList<Piece> m_heads; // beginnings of sections waiting for their rest
    QList<Piece> m_loose; // pieces that continue a section
};

} // namespace quillet::scan

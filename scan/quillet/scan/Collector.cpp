#include "quillet/scan/Collector.h"

#include "quillet/Cp1251.h"
#include "quillet/Files.h"
#include "quillet/RecordText.h"
#include "quillet/Sections.h"

#include <algorithm>
#include <functional>

namespace quillet::scan {

using namespace Qt::StringLiterals;

namespace {

// How a section's body starts: "{3}{", or for the two property sections the tag of their first
// kind, "{211}{" and "{221}{".
QString bodyStart(Section section)
{
    const SectionFacts& facts = sectionFacts(section);
    const bool property = section == Section::RealEstate || section == Section::Vehicles;
    return u'{' + facts.recordTag + (property ? u"1}"_s : u"}"_s);
}

// Trying orders of waiting pieces is bounded: a section is at most a few dozen pieces, and a
// scanner's wrong pieces are refused long before this.
constexpr int kMaxStreamChecks = 4096;

} // namespace

QString sectionNumber(Section section)
{
    return sectionFacts(section).number;
}

std::optional<Section> sectionOfLine(const QString& line)
{
    const SeparatedLine parts = separateLine(line);
    if (parts.personBlock.isEmpty() || splitFields(parts.personBlock).size() != kPersonFieldCount)
        return std::nullopt;
    for (Section section : kAllSections)
        if (parts.body.startsWith(bodyStart(section)))
            return section;
    return std::nullopt;
}

bool CollectedStatement::complete() const
{
    return missing().isEmpty();
}

QList<Section> CollectedStatement::missing() const
{
    QList<Section> result;
    for (Section section : kAllSections)
        if (!has(section))
            result.append(section);
    return result;
}

QList<Section> CollectedStatement::found() const
{
    QList<Section> result;
    for (Section section : kAllSections)
        if (has(section))
            result.append(section);
    return result;
}

QStringList CollectedStatement::orderedLines() const
{
    return QStringList(lines.begin(), lines.end());
}

QString CollectedStatement::declarantName() const
{
    const QStringList fields = splitFields(personBlock);
    if (fields.size() != kPersonFieldCount)
        return QString();
    // Sealed by anyone: shown only with its control characters made harmless.
    return printableText(QStringList { fields[0], fields[1], fields[2] }.join(u' ')).simplified();
}

SystemInfo CollectedStatement::system() const
{
    const QStringList fields = splitFields(personBlock);
    if (fields.size() != kPersonFieldCount)
        return {};
    return SystemInfo { fields[16], fields[17] };
}

StatementCollector::StatementCollector(PrivateKey key, Declarants declarants)
    : m_key(std::move(key))
    , m_declarants(declarants)
{ }

int StatementCollector::waitingPieces() const
{
    int pieces = int(m_heads.size() + m_loose.size());
    for (const auto& [id, parts] : m_sequences)
        for (const auto& [index, candidates] : parts)
            pieces += int(candidates.size());
    return pieces;
}

std::optional<StreamCheck> StatementCollector::countedCheck(QByteArrayView compressed)
{
    if (m_joinSteps >= kJoinStepLimit || m_joinBytes + compressed.size() > kJoinByteLimit) {
        m_joinLimitReached = true;
        return std::nullopt;
    }
    ++m_joinSteps;
    m_joinBytes += compressed.size();
    return checkStream(compressed);
}

std::optional<StatementCollector::Assembled> StatementCollector::completeSequence(const QByteArray& id)
{
    auto& parts = m_sequences[id];
    int contiguous = 0;
    while (parts.count(contiguous))
        ++contiguous;
    if (contiguous == 0)
        return std::nullopt;
    // Depth first over the segments in order, a candidate for each; with one candidate for a
    // segment before the last there is nothing to choose, and the stream is checked only where
    // candidates differ and at the end.
    std::vector<size_t> chosen;
    QByteArray line;
    int checks = 0;
    // The last segment of the sequence the first piece tried belongs to: its count, when it
    // gives one (two declarants' sequences under one id may differ in length), else as far as
    // the segments go.
    int last = contiguous - 1;
    std::function<bool(int, const QByteArray&, qsizetype)> extend
        = [&](int index, const QByteArray& sofar, qsizetype output) {
              const std::vector<SequencePiece>& candidates = parts[index];
              for (size_t c = 0; c < candidates.size(); ++c) {
                  if (index == 0) {
                      last = candidates[c].count > 0 ? candidates[c].count - 1 : contiguous - 1;
                      if (last >= contiguous)
                          continue; // a segment of its sequence is still missing
                  }
                  const QByteArray next = sofar + candidates[c].piece.plain;
                  const bool choice = candidates.size() > 1 || index == last;
                  qsizetype nextOutput = output;
                  if (choice) {
                      if (++checks > kMaxStreamChecks)
                          return false;
                      const std::optional<StreamCheck> check = countedCheck(next);
                      if (!check)
                          return false;
                      if (check->state == StreamState::Broken)
                          continue;
                      if (check->state == StreamState::Complete) {
                          if (index != last)
                              continue; // ends before the sequence does
                          chosen.push_back(c);
                          line = check->text;
                          return true;
                      }
                      if (index == last)
                          continue;
                      // A piece that adds nothing to the line is no part of it.
                      if (index > 0 && check->text.size() <= output)
                          continue;
                      nextOutput = check->text.size();
                  }
                  chosen.push_back(c);
                  if (extend(index + 1, next, nextOutput))
                      return true;
                  chosen.pop_back();
              }
              return false;
          };
    if (!extend(0, QByteArray(), 0))
        return std::nullopt;
    Assembled assembled { line, {} };
    for (int index = int(chosen.size()) - 1; index >= 0; --index) {
        std::vector<SequencePiece>& candidates = parts[index];
        assembled.texts.append(candidates[chosen[size_t(index)]].piece.text);
        candidates.erase(candidates.begin() + qsizetype(chosen[size_t(index)]));
        if (candidates.empty())
            parts.erase(index);
    }
    if (parts.empty())
        m_sequences.erase(id);
    return assembled;
}

ScanOutcome StatementCollector::takeLine(const QByteArray& lineBytes)
{
    ScanOutcome outcome;
    const QString line = fromCp1251(lineBytes);
    outcome.section = sectionOfLine(line);
    if (!outcome.section) {
        outcome.verdict = ScanVerdict::NotOurs;
        return outcome;
    }
    const QString person = separateLine(line).personBlock;
    auto known = m_statementOf.constFind(person);
    if (known == m_statementOf.cend()) {
        if (m_declarants == Declarants::One && !m_statements.empty()) {
            outcome.verdict = ScanVerdict::OtherDeclarant;
            return outcome;
        }
        m_statements.push_back(CollectedStatement { person, {} });
        known = m_statementOf.insert(person, qsizetype(m_statements.size()) - 1);
    }
    const auto statement = m_statements.begin() + *known;
    outcome.statement = int(*known);
    QString& slot = statement->lines[size_t(*outcome.section)];
    if (slot.isEmpty()) {
        slot = line;
        outcome.verdict = ScanVerdict::Taken;
    } else {
        outcome.verdict = slot == line ? ScanVerdict::Duplicate : ScanVerdict::Conflict;
    }
    return outcome;
}

ScanOutcome StatementCollector::partial(QByteArrayView beginning) const
{
    ScanOutcome outcome;
    outcome.verdict = ScanVerdict::Partial;
    if (!beginning.isEmpty())
        outcome.section = sectionOfLine(fromCp1251(checkStream(beginning).text));
    return outcome;
}

std::optional<StatementCollector::Assembled> StatementCollector::completeLoose()
{
    int checks = 0;
    std::vector<bool> used(size_t(m_loose.size()), false);
    std::vector<int> chain;
    QByteArray line;
    // Depth first: extend the beginning with any unused piece that keeps the stream good.
    qsizetype output = 0;
    std::function<bool(const QByteArray&)> extend = [&](const QByteArray& sofar) {
        for (qsizetype i = 0; i < m_loose.size(); ++i) {
            if (used[size_t(i)] || ++checks > kMaxStreamChecks)
                continue;
            const QByteArray next = sofar + m_loose[i].plain;
            const std::optional<StreamCheck> counted = countedCheck(next);
            if (!counted)
                return false;
            const StreamCheck& check = *counted;
            if (check.state == StreamState::Broken)
                continue;
            // A piece that adds nothing to the line is no part of it.
            if (check.state == StreamState::Incomplete && check.text.size() <= output)
                continue;
            used[size_t(i)] = true;
            chain.push_back(int(i));
            if (check.state == StreamState::Complete) {
                line = check.text;
                return true;
            }
            const qsizetype before = output;
            output = check.text.size();
            if (extend(next))
                return true;
            output = before;
            used[size_t(i)] = false;
            chain.pop_back();
        }
        return false;
    };
    for (qsizetype h = 0; h < m_heads.size(); ++h) {
        chain.clear();
        std::fill(used.begin(), used.end(), false);
        const std::optional<StreamCheck> head = countedCheck(m_heads[h].plain);
        if (!head)
            break;
        output = head->text.size();
        if (!extend(m_heads[h].plain))
            continue;
        Assembled assembled { line, { m_heads[h].text } };
        std::sort(chain.begin(), chain.end(), std::greater<>());
        for (int i : chain)
            assembled.texts.append(m_loose.takeAt(i).text);
        m_heads.removeAt(h);
        return assembled;
    }
    return std::nullopt;
}

// A beginning that waits for its rest but whose whole section came in one symbol after all (a
// scan cut short at a block boundary reads as the first piece of a longer section) waits no more.
void StatementCollector::dropBeginningsOf(const QString& line)
{
    m_heads.removeIf([&](const Piece& head) {
        const QString beginning = fromCp1251(checkStream(head.plain).text);
        if (beginning.isEmpty() || !line.startsWith(beginning))
            return false;
        m_seenTexts.remove(head.text);
        return true;
    });
}

// The line put together from its pieces goes where a line from one symbol goes; when it is
// refused, its pieces may be scanned again.
ScanOutcome StatementCollector::takeAssembled(const Assembled& assembled)
{
    const ScanOutcome outcome = takeLine(assembled.line);
    for (const QByteArray& text : assembled.texts) {
        if (outcome.accepted())
            m_seenTexts.insert(text, outcome.section);
        else
            m_seenTexts.remove(text);
    }
    if (outcome.accepted())
        dropBeginningsOf(fromCp1251(assembled.line));
    return outcome;
}

ScanOutcome StatementCollector::add(QByteArrayView text, const SequenceInfo& sequence)
{
    const QByteArray scanned = text.trimmed().toByteArray();
    ScanOutcome outcome;
    if (!scanned.isEmpty() && m_seenTexts.contains(scanned)) {
        outcome.verdict = ScanVerdict::Duplicate;
        outcome.section = m_seenTexts.value(scanned);
        return outcome;
    }
    const OpenedSymbol opened = openSymbol(scanned, m_key);
    switch (opened.fault) {
    case SymbolFault::Empty:
        outcome.verdict = ScanVerdict::Empty;
        return outcome;
    case SymbolFault::NotOurs:
        outcome.verdict = ScanVerdict::NotOurs;
        return outcome;
    case SymbolFault::WrongKey:
        outcome.verdict = ScanVerdict::WrongKey;
        ++m_symbolsForAnotherKey;
        return outcome;
    case SymbolFault::None:
        break;
    }
    const Piece piece { opened.plain, scanned };

    // A piece that opens to nothing adds nothing to any section.
    if (opened.plain.isEmpty()) {
        outcome.verdict = ScanVerdict::NotOurs;
        return outcome;
    }

    if (sequence.index >= 0 && sequence.count != 1) {
        // A piece of a Macro PDF417 sequence: joined by segment number once all are in.
        m_sequences[sequence.id][sequence.index].push_back({ piece, sequence.count });
        if (const std::optional<Assembled> assembled = completeSequence(sequence.id))
            return takeAssembled(*assembled);
        outcome = partial(sequence.index == 0 ? QByteArrayView(opened.plain) : QByteArrayView());
        m_seenTexts.insert(scanned, outcome.section);
        return outcome;
    }

    if (startsStream(opened.plain)) {
        const StreamCheck check = checkStream(opened.plain);
        if (check.state == StreamState::Broken) {
            outcome.verdict = ScanVerdict::NotOurs;
            return outcome;
        }
        if (check.state == StreamState::Complete)
            return takeAssembled({ check.text, { scanned } });
        m_heads.append(piece);
    } else {
        // The continuation of a section whose beginning may still come.
        m_loose.append(piece);
    }
    if (const std::optional<Assembled> assembled = completeLoose())
        return takeAssembled(*assembled);
    outcome = partial(startsStream(opened.plain) ? QByteArrayView(opened.plain) : QByteArrayView());
    m_seenTexts.insert(scanned, outcome.section);
    return outcome;
}

} // namespace quillet::scan

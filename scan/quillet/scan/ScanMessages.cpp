/*
 * Turns what scanning and file reading produced into Russian messages for the user. outcomeText
 * and symbolFaultText describe one symbol, and unreadPlacesText describes the pages with symbols
 * that were seen but not read. waitingPiecesText and nothingReadText close a whole reading.
 * waitingPiecesText and nothingReadText both read the collector's waiting pieces, so at most one
 * of them speaks of a section read in part.
 */
#include "quillet/scan/ScanMessages.h"

#include <QFileInfo>

#include <map>

namespace quillet::scan {

// Numbers joined with ", " in the order given; an empty list gives an empty string.
QString sectionList(const QList<Section>& sections)
{
    QStringList numbers;
    for (Section section : sections)
        numbers.append(sectionNumber(section));
    return numbers.join(QStringLiteral(", "));
}

// Only WrongKey uses the key, and only its file name; None gives an empty string.
QString symbolFaultText(SymbolFault fault, const PrivateKey& key)
{
    switch (fault) {
    case SymbolFault::None:
        return QString();
    case SymbolFault::Empty:
        return QStringLiteral("Штрих-код не считан: пустая строка.");
    case SymbolFault::NotOurs:
        return QStringLiteral("Штрих-код не принят: это не штрих-код справки, или он считан не полностью "
                              "или повреждён.");
    case SymbolFault::WrongKey:
        return QStringLiteral("Штрих-код не принят: он зашифрован другим ключом, а не ключом «%1»: это не "
                              "ключ отдела кадров, которому сдана справка.")
            .arg(QFileInfo(key.path).fileName());
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

QString outcomeText(const ScanOutcome& outcome, const StatementCollector& collector)
{
    // Empty when the outcome names no section; verdicts that always insert %1 then show nothing in
    // its place.
    const QString number = outcome.section ? sectionNumber(*outcome.section) : QString();
    switch (outcome.verdict) {
    case ScanVerdict::Taken:
        return QStringLiteral("Считан раздел %1.").arg(number);
    case ScanVerdict::Duplicate:
        return outcome.section ? QStringLiteral("Раздел %1 уже считан; повтор не учитывается.").arg(number)
                               : QStringLiteral("Этот штрих-код уже считан; повтор не учитывается.");
    case ScanVerdict::Partial:
        return outcome.section
            ? QStringLiteral("Считана часть раздела %1; считайте остальные штрих-коды этого раздела.")
                  .arg(number)
            : QStringLiteral("Считана часть раздела; считайте остальные штрих-коды этого раздела.");
    case ScanVerdict::Empty:
        // Empty and NotOurs pass a default key, since their texts never use it.
        return symbolFaultText(SymbolFault::Empty, {});
    case ScanVerdict::NotOurs:
        return symbolFaultText(SymbolFault::NotOurs, {});
    case ScanVerdict::WrongKey:
        return symbolFaultText(SymbolFault::WrongKey, collector.key());
    case ScanVerdict::OtherDeclarant: {
        // The name from the first statement collected; empty when none has been collected yet.
        const QString first
            = collector.statements().empty() ? QString() : collector.statements().front().declarantName();
        return QStringLiteral(
            "Штрих-код не принят: раздел %1 из справки другого лица; считывается справка: %2.")
            .arg(number, first);
    }
    case ScanVerdict::Conflict:
        return QStringLiteral("Штрих-код не принят: раздел %1 уже считан с другим содержанием.").arg(number);
    }
    return QString();
}

namespace {

// "1 штрих-код не прочитан", "2 штрих-кода не прочитаны", "5 штрих-кодов не прочитано": the verb
// agrees with the numeral as Russian grammar has it.
QString symbolsNotRead(int count)
{
    // Russian plural agreement: 21 has last digit 1 and last two digits 21, so it takes the
    // singular. 11 fails the first test and falls to the genitive plural. 22 takes "штрих-кода",
    // and 12 goes to the last form.
    const int lastTwo = count % 100, last = count % 10;
    if (last == 1 && lastTwo != 11)
        return QStringLiteral("%1 штрих-код не прочитан").arg(count);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("%1 штрих-кода не прочитаны").arg(count);
    return QStringLiteral("%1 штрих-кодов не прочитано").arg(count);
}

QString whereOnPage(const UnreadPlace& place)
{
    // Vertical centre of the unread place as a fraction of page height; a page with no height
    // counts as the middle. For example, a centre y of 500 on a 1200-high page gives 0.42, so "в
    // середине".
    const double middle
        = place.pageSize.height() > 0 ? double(place.place.center().y()) / place.pageSize.height() : 0.5;
    if (middle < 1.0 / 3)
        return QStringLiteral("вверху");
    if (middle < 2.0 / 3)
        return QStringLiteral("в середине");
    return QStringLiteral("внизу");
}

} // namespace

QStringList unreadPlacesText(const FileSymbols& read)
{
    // std::map gives one line per page, in ascending page order.
    std::map<int, QStringList> byPage;
    for (const UnreadPlace& place : read.unreadPlaces)
        byPage[place.page].append(whereOnPage(place));
    QStringList lines;
    for (auto& [page, places] : byPage) {
        // The count is taken before duplicates go. Three unread symbols all at the bottom read "3
        // штрих-кода не прочитаны (внизу страницы)".
        const int count = int(places.size());
        places.removeDuplicates();
        lines.append(QStringLiteral("страница %1: %2 (%3 страницы); отсканируйте страницу заново с "
                                    "разрешением 300\u00A0точек на дюйм.")
                         .arg(page)
                         .arg(symbolsNotRead(count), places.join(QStringLiteral(", "))));
    }
    return lines;
}

QString waitingPiecesText(const StatementCollector& collector)
{
    const int waiting = collector.waitingPieces();
    if (waiting == 0)
        return QString();
    return QStringLiteral(
        "Раздел, напечатанный несколькими штрих-кодами, считан не полностью (считано штрих-кодов "
        "этого раздела: %1); считайте остальные его штрих-коды.")
        .arg(waiting);
}

QString nothingReadText(int symbols, int unread, const StatementCollector& collector)
{
    // Waiting pieces were already reported by waitingPiecesText, so nothing more is said here.
    if (collector.waitingPieces() > 0)
        return QString();
    // No symbols and nothing unread means none were found at all; otherwise symbols were seen but
    // none opened.
    if (symbols == 0 && unread == 0)
        return QStringLiteral("Штрих-коды справки не найдены.");
    return QStringLiteral("Ни один штрих-код справки не прочитан.");
}

} // namespace quillet::scan

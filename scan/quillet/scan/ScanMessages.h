#pragma once

#include "quillet/scan/Collector.h"
#include "quillet/scan/ScannedFiles.h"
#include "quillet/scan/Unseal.h"

#include <QList>
#include <QString>

namespace quillet::scan {

// Why a symbol does not open, in the user's words.
QString symbolFaultText(SymbolFault fault, const PrivateKey& key);

// What became of one scanned symbol, at once and in the user's words: the section it holds, or
// why it was not taken.
QString outcomeText(const ScanOutcome& outcome, const StatementCollector& collector);

// Each page of a file where symbols were seen and not read, one line a page with where they stand
// and what to do: "страница 3: 2 штрих-кода не прочитаны (в середине, внизу страницы);
// отсканируйте страницу заново с разрешением 300 точек на дюйм."
QStringList unreadPlacesText(const FileSymbols& read);

// After all files of a reading: pieces of a section printed as several symbols whose other
// pieces were not read; empty when none wait.
QString waitingPiecesText(const StatementCollector& collector);

// The closing word of a reading that gave no statement: nothing found, found and not read, or
// (said by waitingPiecesText already) a section read in part.
QString nothingReadText(int symbols, int unread, const StatementCollector& collector);

// "1, 2.1, 5.2".
QString sectionList(const QList<Section>& sections);

} // namespace quillet::scan

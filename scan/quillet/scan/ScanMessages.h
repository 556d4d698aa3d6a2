#pragma once

#include "quillet/scan/Collector.h"
#include "quillet/scan/Unseal.h"

#include <QList>
#include <QString>

namespace quillet::scan {

// Why a symbol does not open, in the user's words.
QString symbolFaultText(SymbolFault fault, const PrivateKey& key);

// What became of one scanned symbol, at once and in the user's words: the section it holds, or
// why it was not taken.
QString outcomeText(const ScanOutcome& outcome, const StatementCollector& collector);

// "1, 2.1, 5.2".
QString sectionList(const QList<Section>& sections);

} // namespace quillet::scan

#include "quillet/scan/ScanMessages.h"

#include <QFileInfo>

namespace quillet::scan {

QString sectionList(const QList<Section>& sections)
{
    QStringList numbers;
    for (Section section : sections)
        numbers.append(sectionNumber(section));
    return numbers.join(QStringLiteral(", "));
}

QString symbolFaultText(SymbolFault fault, const PrivateKey& key)
{
    switch (fault) {
    case SymbolFault::None: return QString();
    case SymbolFault::Empty: return QStringLiteral("Штрих-код не считан: пустая строка.");
    case SymbolFault::NotOurs:
        return QStringLiteral("Штрих-код не принят: это не штрих-код справки, или он считан не полностью "
                              "или повреждён.");
    case SymbolFault::WrongKey:
        return QStringLiteral("Штрих-код не принят: он зашифрован другим ключом, а не ключом \"%1\".")
            .arg(QFileInfo(key.path).fileName());
    }
    return QString();
}

QString outcomeText(const ScanOutcome& outcome, const StatementCollector& collector)
{
    const QString number = outcome.section ? sectionNumber(*outcome.section) : QString();
    switch (outcome.verdict) {
    case ScanVerdict::Taken: return QStringLiteral("Считан раздел %1.").arg(number);
    case ScanVerdict::Duplicate:
        return outcome.section ? QStringLiteral("Раздел %1 уже считан; повтор не учитывается.").arg(number)
                               : QStringLiteral("Этот штрих-код уже считан; повтор не учитывается.");
    case ScanVerdict::Partial:
        return outcome.section
                   ? QStringLiteral("Считана часть раздела %1; считайте остальные штрих-коды этого раздела.").arg(number)
                   : QStringLiteral("Считана часть раздела; считайте остальные штрих-коды этого раздела.");
    case ScanVerdict::Empty: return symbolFaultText(SymbolFault::Empty, {});
    case ScanVerdict::NotOurs: return symbolFaultText(SymbolFault::NotOurs, {});
    case ScanVerdict::WrongKey: return symbolFaultText(SymbolFault::WrongKey, collector.key());
    case ScanVerdict::OtherDeclarant: {
        const QString first = collector.statements().empty() ? QString() : collector.statements().front().declarantName();
        return QStringLiteral("Штрих-код не принят: раздел %1 из справки другого лица; считывается справка: %2.")
            .arg(number, first);
    }
    case ScanVerdict::Conflict:
        return QStringLiteral("Штрих-код не принят: раздел %1 уже считан с другим содержанием.").arg(number);
    }
    return QString();
}

} // namespace quillet::scan

#include "quillet/Amounts.h"

#include <cmath>

namespace quillet {

QString formatMoney(const QString& amount, bool aboutSelf)
{
    if (amount.isEmpty())
        return noneText(aboutSelf);

    QString integerPart = amount;
    QString fraction; // with its comma or point
    // The decimal comma splits the fraction off; table columns may also hold a decimal point,
    // which must not be grouped as if it were a digit.
    qsizetype comma = amount.indexOf(u',');
    if (comma < 0)
        comma = amount.indexOf(u'.');
    if (comma >= 0) {
        integerPart = amount.left(comma);
        fraction = amount.mid(comma); // keeps its comma
    }

    qsizetype zeros = 0;
    while (zeros + 1 < integerPart.size() && integerPart.at(zeros) == u'0')
        ++zeros;
    integerPart.remove(0, zeros);

    for (qsizetype pos = integerPart.size() - 3; pos > 0; pos -= 3)
        integerPart.insert(pos, u' ');

    if (fraction.size() == 2)
        fraction.append(u'0');
    QString result = integerPart + fraction;
    if (!result.contains(u',') && !result.contains(u'.'))
        result.append(QStringLiteral(",00"));
    return result;
}

std::optional<double> parseDecimalComma(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype digits = 0;
    int commas = 0;
    for (QChar c : trimmed) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u',')
            ++commas;
        else
            return std::nullopt;
    }
    if (digits == 0 || commas > 1)
        return std::nullopt;
    QString plain = trimmed;
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString formatDecimalComma(double value)
{
    // Fifteen significant digits hide the binary noise of sums such as 0,1 + 0,2.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e')) // very large or very small: spell the digits out
        text = QString::number(value, 'f', 2);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    text.replace(u'.', u',');
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

double totalIncome(const IncomeSection& income)
{
    double total = 0;
    for (const QString& amount : income.amounts)
        total += parseDecimalComma(amount).value_or(0);
    // A row without a kind is not part of the statement: it is neither printed nor saved, so its
    // amount must not show in the total either.
    for (const OtherIncomeRow& row : income.otherIncomes)
        if (!row.kind.isEmpty())
            total += parseDecimalComma(row.amount).value_or(0);
    return total;
}

const std::array<QString, IncomeSection::kFixedCount>& incomeKinds()
{
    static const std::array<QString, IncomeSection::kFixedCount> kinds {
        QStringLiteral("Доход по основному месту работы"),
        QStringLiteral("Доход от педагогической деятельности"),
        QStringLiteral("Доход от научной деятельности"),
        QStringLiteral("Доход от иной творческой деятельности"),
        QStringLiteral("Доход от вкладов в банках и иных кредитных организациях"),
        QStringLiteral("Доход от ценных бумаг и долей участия в коммерческих организациях"),
    };
    return kinds;
}

QStringList amountsNotNumbers(const IncomeSection& income)
{
    const auto notNumber = [](const QString& amount) {
        if (amount.trimmed().isEmpty())
            return false;
        const std::optional<double> value = parseDecimalComma(amount);
        return !value || !std::isfinite(*value);
    };
    // What was written is quoted, but not a whole page of it.
    const auto quoted = [](const QString& text) {
        const QString t = text.trimmed();
        return QStringLiteral("«%1»").arg(t.size() > 24 ? t.left(24) + QStringLiteral("…") : t);
    };
    QStringList found;
    for (int i = 0; i < IncomeSection::kFixedCount; ++i)
        if (notNumber(income.amounts[size_t(i)]))
            found.append(incomeKinds()[size_t(i)] + QStringLiteral(": ") + quoted(income.amounts[size_t(i)]));
    for (const OtherIncomeRow& row : income.otherIncomes)
        if (!row.kind.isEmpty() && notNumber(row.amount))
            found.append(QStringLiteral("Иной доход %1: %2").arg(quoted(row.kind), quoted(row.amount)));
    return found;
}

QString reportingYearText(const QString& fillDate)
{
    bool ok = false;
    const int year = fillDate.mid(8, 2).toInt(&ok);
    if (!ok)
        return QString();
    // A fill date in a year ending in 00 reports the year ending in 99, not "-1".
    const int previous = (year + 99) % 100;
    return QStringLiteral("%1").arg(previous, 2, 10, QLatin1Char('0'));
}

} // namespace quillet

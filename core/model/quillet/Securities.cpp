/*
 * Computes the printed share of participation and the declared total of securities. shareText
 * either appends "%" to a plain share or computes the percent of capital from nominal*count.
 * findUncomputableShare runs it over the named rows so printing can stop first, and section4Total
 * sums amounts read leniently by normalisedAmount.
 */
#include "quillet/Securities.h"

#include "quillet/Amounts.h"

#include <cmath>

namespace quillet {

namespace {

// The percentage with fifteen significant digits, trailing zeros dropped (the comma stays), cut
// after its third significant character.
QString percentText(double percent)
{
    // Counts the digits before the comma so the text keeps fifteen significant digits: 25 has 2,
    // leaving 13 decimals; below 1 it counts as 1, leaving 14.
    const int integerDigits = percent >= 1 ? int(std::floor(std::log10(percent))) + 1 : 1;
    const int decimals = qBound(0, 15 - integerDigits, 20);
    QString text = QString::number(percent, 'f', decimals);
    text.replace(u'.', u',');
    if (!text.contains(u','))
        text.append(u',');
    // 25 becomes "25,0000000000000" and then "25,"; 33.333… keeps all its digits, and the loop
    // below cuts it to "33,3".
    while (text.endsWith(u'0'))
        text.chop(1);
    int significant = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Zeros and the comma are not counted, so "0,5" keeps its leading zero and the loop ends
        // with fewer than three.
        if (text.at(i) != u'0' && text.at(i) != u',' && ++significant == 3)
            return text.left(i + 1);
    }
    return text;
}

std::optional<int> parseInteger(const QString& text)
{
    bool ok = false;
    // Base 10 after trimming, so " 100 " reads as 100 while "100,5" fails.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// An amount of the securities total: the first point becomes the decimal comma, everything but
// digits and commas goes, and a text that held "%" is a hundredth.
double normalisedAmount(const QString& text)
{
    QString t = text;
    const qsizetype point = t.indexOf(u'.');
    if (point >= 0)
        t[point] = u',';
    QString kept;
    // "1 200.50 руб." becomes "1200,50": only the first point turned, then blanks and letters
    // dropped.
    for (QChar c : t)
        if ((c >= u'0' && c <= u'9') || c == u',')
            kept.append(c);
    double value = parseDecimalComma(kept).value_or(0);
    if (text.contains(u'%'))
        value /= 100;
    return value;
}

} // namespace

ShareResult shareText(const QString& capital, const QString& share)
{
    const qsizetype star = share.indexOf(u'*');
    if (star < 0)
        return { share + u'%', {} };
    const QString nominalText = share.left(star);
    // Takes at most 100 characters after the star as the count.
    const QString countText = share.mid(star + 1, 100);
    const std::optional<double> nominal = parseDecimalComma(nominalText);
    if (!nominal)
        return { {}, nominalText };
    const std::optional<int> count = parseInteger(countText);
    if (!count)
        return { {}, countText };
    const std::optional<double> capitalValue = parseDecimalComma(capital);
    if (!capitalValue || *capitalValue == 0)
        return { {}, capital };
    // Nominal 10, count 100 and capital 4000 give 10*100*100/4000 = 25.
    const double percent = *nominal * *count * 100.0 / *capitalValue;
    return { percentText(percent) + QStringLiteral("%, ") + countText + QStringLiteral(" акц. по ")
            + nominalText + QStringLiteral("р."),
        {} };
}

QString section4Total(const Declaration& declaration)
{
    double total = 0;
    for (const TableRow& row : declaration.table(TableKind::Participation).rows) {
        const QString& share = row.cells[3];
        const qsizetype star = share.indexOf(u'*');
        // A plain share is a percent of the capital in column 3; shares written as nominal*count
        // add their product without the capital.
        if (star < 0)
            total += normalisedAmount(row.cells[2]) * normalisedAmount(share) / 100.0;
        else
            total += normalisedAmount(share.left(star)) * normalisedAmount(share.mid(star + 1));
    }
    for (const TableRow& row : declaration.table(TableKind::Securities).rows)
        total += normalisedAmount(row.cells[4]);
    // Two fixed decimals with a comma: 1234.5 gives "1234,50".
    QString text = QString::number(total, 'f', 2);
    text.replace(u'.', u',');
    return text;
}

std::optional<UncomputableShare> findUncomputableShare(const Declaration& declaration)
{
    const QList<TableRow>& rows = declaration.table(TableKind::Participation).rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto& cells = rows[i].cells;
        if (cells[0].isEmpty())
            continue; // a row without a name is not printed
        const ShareResult share = shareText(cells[2], cells[3]);
        // Only a failed computation counts: a share with no star always has text.
        if (!share.error.isNull() && share.text.isEmpty())
            return UncomputableShare { int(i + 1), share.error };
    }
    return std::nullopt;
}

} // namespace quillet

#include "quillet/print/TextLayout.h"

#include "quillet/Amounts.h"

#include <QStringList>

#include <cmath>

namespace quillet::print {

QString SplitToWidth(const PageSurface& surface, const QString& text, int width)
{
    QString rest = text;
    qsizetype cut = -1;
    while (surface.measure(rest).width > width) {
        const qsizetype blank = rest.lastIndexOf(u' ');
        if (blank < 0)
            break; // no blank left to break at
        rest = rest.left(blank);
        cut = blank;
    }
    if (cut < 1)
        return text;
    return text.left(cut) + u';' + text.mid(cut + 1);
}

QString SplitAt70(const QString& text, int part)
{
    if (text.size() < 71)
        return part == 1 ? text : QString();
    const QString head = text.left(70);
    qsizetype at = qMax(head.lastIndexOf(u' '), head.lastIndexOf(u','));
    if (at < 0)
        at = 69;
    return part == 1 ? text.left(at) : text.mid(at);
}

int LineCount(const QString& text, int width)
{
    auto isBreak = [](QChar c) { return c == u' ' || c == u',' || c == u'.'; };
    int count = 0;
    QString rest = text;
    while (rest.size() >= width + 1) {
        ++count;
        qsizetype found = -1;
        for (qsizetype pos = width - 1; pos >= 1; --pos) {
            if (isBreak(rest.at(pos))) {
                found = pos;
                break;
            }
        }
        if (found < 0)
            break;
        rest = rest.mid(found); // the break character starts the rest
    }
    if (!rest.isEmpty())
        ++count;
    return count;
}

QString Semicolons(int n)
{
    return n < 1 ? QString() : QString(n, u';');
}

QString MonthName(const QString& month)
{
    static const QStringList names{
        QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
        QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (month.size() != 2 || !digit(month.at(0)) || !digit(month.at(1)))
        return month;
    const int number = month.toInt();
    return (number >= 1 && number <= 12) ? names[number - 1] : names.last();
}

int roundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode rounds halves to even
}

namespace {

// The percentage with fifteen significant digits, trailing zeros dropped (the comma stays), cut
// after its third significant character.
QString percentText(double percent)
{
    const int integerDigits = percent >= 1 ? int(std::floor(std::log10(percent))) + 1 : 1;
    const int decimals = qBound(0, 15 - integerDigits, 20);
    QString text = QString::number(percent, 'f', decimals);
    text.replace(u'.', u',');
    if (!text.contains(u','))
        text.append(u',');
    while (text.endsWith(u'0'))
        text.chop(1);
    int significant = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'0' && text.at(i) != u',' && ++significant == 3)
            return text.left(i + 1);
    }
    return text;
}

std::optional<int> parseInteger(const QString& text)
{
    bool ok = false;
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
    for (QChar c : t)
        if ((c >= u'0' && c <= u'9') || c == u',')
            kept.append(c);
    double value = parseDecimalComma(kept).value_or(0);
    if (text.contains(u'%'))
        value /= 100;
    return value;
}

} // namespace

ShareResult ShareText(const QString& capital, const QString& share)
{
    const qsizetype star = share.indexOf(u'*');
    if (star < 0)
        return {share + u'%', {}};
    const QString nominalText = share.left(star);
    const QString countText = share.mid(star + 1, 100);
    const std::optional<double> nominal = parseDecimalComma(nominalText);
    if (!nominal)
        return {{}, nominalText};
    const std::optional<int> count = parseInteger(countText);
    if (!count)
        return {{}, countText};
    const std::optional<double> capitalValue = parseDecimalComma(capital);
    if (!capitalValue || *capitalValue == 0)
        return {{}, capital};
    const double percent = *nominal * *count * 100.0 / *capitalValue;
    return {percentText(percent) + QStringLiteral("%, ") + countText + QStringLiteral(" акц. по ")
                + nominalText + QStringLiteral("р."),
            {}};
}

QString Section4Total(const Declaration& declaration)
{
    double total = 0;
    for (const TableRow& row : declaration.table(TableKind::Participation).rows) {
        const QString& share = row.cells[3];
        const qsizetype star = share.indexOf(u'*');
        if (star < 0)
            total += normalisedAmount(row.cells[2]) * normalisedAmount(share) / 100.0;
        else
            total += normalisedAmount(share.left(star)) * normalisedAmount(share.mid(star + 1));
    }
    for (const TableRow& row : declaration.table(TableKind::Securities).rows)
        total += normalisedAmount(row.cells[4]);
    QString text = QString::number(total, 'f', 2);
    text.replace(u'.', u',');
    return text;
}

} // namespace quillet::print

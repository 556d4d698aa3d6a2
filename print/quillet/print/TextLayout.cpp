/*
 * Text helpers for the pages: splitting by measured width or at a fixed count of 70 characters,
 * counting wrapped lines, runs of semicolons, Russian month names in the genitive from two digits,
 * and half-to-even rounding. splitToWidth marks its one break with ';'.
 */
#include "quillet/print/TextLayout.h"

#include "quillet/Amounts.h"

#include <QStringList>

#include <cmath>

namespace quillet::print {

QString splitToWidth(const PageSurface& surface, const QString& text, int width)
{
    QString rest = text;
    qsizetype cut = -1;
    // Trailing words are dropped until the rest fits, and `cut` is the blank after the last word
    // kept. For example, "aa bb cc" too wide with "aa bb" fitting gives cut 5 and "aa bb;cc".
    while (surface.measure(rest).width > width) {
        const qsizetype blank = rest.lastIndexOf(u' ');
        if (blank < 0)
            break; // no blank left to break at
        rest = rest.left(blank);
        cut = blank;
    }
    // A cut of -1 (the text fit, or had no blank) or 0 (a leading blank) returns the text
    // unchanged. Only one ';' is added, and the second part is never measured.
    if (cut < 1)
        return text;
    return text.left(cut) + u';' + text.mid(cut + 1);
}

QString splitAt70(const QString& text, int part)
{
    if (text.size() < 71)
        return part == 1 ? text : QString();
    const QString head = text.left(70);
    qsizetype at = qMax(head.lastIndexOf(u' '), head.lastIndexOf(u','));
    // With no blank or comma among the first 70 characters the cut is at 69, so part 1 has 69
    // characters; any part other than 1 returns the rest.
    if (at < 0)
        at = 69;
    return part == 1 ? text.left(at) : text.mid(at);
}

int wrappedLineCount(const QString& text, int width)
{
    auto isBreak = [](QChar c) { return c == u' ' || c == u',' || c == u'.'; };
    int count = 0;
    QString rest = text;
    while (rest.size() >= width + 1) {
        ++count;
        qsizetype found = -1;
        // The search stops at 1 because the rest begins with the previous break character, so a
        // break at 0 would never shorten it. For example, 40 unbreakable characters at width 35
        // count 1, find no break, leave the loop, and then count 1 more for the rest: 2.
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

QString monthName(const QString& month)
{
    static const QStringList names { QStringLiteral("января"), QStringLiteral("февраля"),
        QStringLiteral("марта"), QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
        QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря") };
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (month.size() != 2 || !digit(month.at(0)) || !digit(month.at(1)))
        return month;
    const int number = month.toInt();
    // Two digits outside 01..12, such as 00 or 13, give the last name.
    return (number >= 1 && number <= 12) ? names[number - 1] : names.last();
}

int roundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode rounds halves to even
}

} // namespace quillet::print

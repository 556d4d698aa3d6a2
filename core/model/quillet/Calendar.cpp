/*
 * Date rules for the date fields. The leap-year and month-length rules feed isValidDate, and both
 * the text parser and the masked-position reader check dates through it. When the user leaves a
 * field, leaveDateField first lets correctDateText rewrite the short forms into "dd.mm.yyyy" and
 * then parses the result with parseDayMonthYear. Two-digit years get their century from centuryOf
 * in both paths.
 */
#include "quillet/Calendar.h"

#include <QStringList>

namespace quillet {

bool isLeapYear(int year)
{
    // Gregorian rule: 1900 is not a leap year, while 2000 and 2012 are.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // This guard keeps the table index below within 0..11.
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && isLeapYear(year))
        return 29;
    return days[month - 1];
}

bool isValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= daysInMonth(year, month);
}

QDate yearsBefore(const QDate& date, int years)
{
    const int year = date.year() - years;
    // Clamps the day to the target month: 29.02.2012 one year back becomes 28.02.2011.
    const int day = qMin(date.day(), daysInMonth(year, date.month()));
    return QDate(year, date.month(), day);
}

namespace {

int centuryOf(const QString& twoDigits)
{
    // Compares strings, which orders two digits like their numbers: "05" and "30" give 2000, "31"
    // and "99" give 1900.
    return twoDigits <= QStringLiteral("30") ? 2000 : 1900;
}

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString correctDateText(const QString& text)
{
    QString t = text;
    // Six characters are taken as ddmmyy: "150310" becomes "15.03." + "20" + "10", which is
    // "15.03.2010".
    if (t.size() == 6) {
        const QString yy = t.mid(4, 2);
        t = t.left(2) + u'.' + t.mid(2, 2) + u'.' + QString::number(centuryOf(yy) / 100) + yy;
    } else if (t.size() == 8 && !t.contains(u'.') && !t.contains(u'/') && !t.contains(u',')) {
        t = t.left(2) + u'.' + t.mid(2, 2) + u'.' + t.mid(4, 4);
    }
    // Positions 2 and 5 are where separators stand in dd?mm?yy[yy], so "15/03/10" becomes
    // "15.03.10". A comma or slash anywhere else stays, and the parse then fails.
    for (qsizetype pos : { 2, 5 }) {
        if (t.size() > pos && (t.at(pos) == u',' || t.at(pos) == u'/'))
            t[pos] = u'.';
    }
    return t;
}

std::optional<QDate> parseDayMonthYear(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    for (const QString& part : parts)
        if (!allDigits(part))
            return std::nullopt;
    const QString& d = parts[0];
    const QString& m = parts[1];
    const QString& y = parts[2];
    // Allows "1.3.2010" and "01.03.10", but rejects a three-digit year.
    if (d.size() > 2 || m.size() > 2 || (y.size() != 2 && y.size() != 4))
        return std::nullopt;
    const int day = d.toInt();
    const int month = m.toInt();
    int year = y.toInt();
    // A two-digit year is completed here: "10" gives 2010 and "85" gives 1985.
    if (y.size() == 2)
        year += centuryOf(y);
    // Rejects dates such as 31.04, 29.02.2011 and month 0.
    if (!isValidDate(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

std::optional<QDate> leaveDateField(const QString& text)
{
    return parseDayMonthYear(correctDateText(text));
}

QString badDateMessage(const QString& text)
{
    return QStringLiteral("Неверная дата: ") + text
        + QStringLiteral("\r\nВводите дату в следующих форматах: дд.мм.гггг, дд.мм.гг, ддммгггг, "
                         "ддммгг, дд/мм/гг, дд/мм/гггг");
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

DayMonthYear readMaskedDate(const QString& text)
{
    // Every position of a part must hold a digit: "1 " is a day typed in part, not the 1st, and
    // is read as 0 so that the date fails its check instead of passing with a blank in it.
    auto number = [&](qsizetype pos, qsizetype len) {
        const QString part = text.mid(pos, len);
        return part.size() == len && allDigits(part) ? part.toInt() : 0;
    };
    // The mask places the day at 0-1, the month at 3-4 and the year at 6-9.
    return { number(0, 2), number(3, 2), number(6, 4) };
}

} // namespace quillet

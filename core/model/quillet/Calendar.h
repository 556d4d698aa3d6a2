#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace quillet {

bool isLeapYear(int year);
// 31, 28 or 29, 31, 30, ...; 0 for a month outside 1..12.
int daysInMonth(int year, int month);
// 1 <= year <= 9999, 1 <= month <= 12, 1 <= day <= daysInMonth.
bool isValidDate(int year, int month, int day);

// The same day and month `years` years earlier; 29 February becomes 28 February in a year that
// is not a leap year.
QDate yearsBefore(const QDate& date, int years);

// The short forms a date field accepts, rewritten towards "dd.mm.yyyy" before parsing:
// ddmmyy (years up to 30 are 20xx, later ones 19xx), ddmmyyyy, and "," or "/" in place of the
// points. Any other text is returned as it is.
QString correctDateText(const QString& text);

// Parses day.month.year with one- or two-digit day and month and a two- or four-digit year
// (two digits follow the ddmmyy century rule); nullopt for anything else or an impossible date.
std::optional<QDate> parseDayMonthYear(const QString& text);

// What a date field does with its text when the user leaves it: the corrected, parsed date, or
// nullopt (the field then keeps the text the user left and says so).
std::optional<QDate> leaveDateField(const QString& text);

// The message shown for a date that cannot be read.
QString badDateMessage(const QString& text);

// "dd.mm.yyyy"
QString dateText(const QDate& date);

// Reads the fixed positions of a masked "dd.mm.yyyy" text; a part that is not all digits (a
// blank left in it, a sign) is 0.
struct DayMonthYear {
    int day = 0;
    int month = 0;
    int year = 0;
    bool isValid() const { return isValidDate(year, month, day); }
    QDate toDate() const { return QDate(year, month, day); }
};
DayMonthYear readMaskedDate(const QString& text);

} // namespace quillet

#pragma once

#include <QDate>
#include <QString>

namespace quillet {

// The rules a field's value must follow whatever way it was entered: typed, pasted, loaded or
// read back. The typing itself (key filters, pasted pieces) is the editing state's.

// Two-word rules: "Марка ТС" and "Вид и валюта счета" need a blank, "-", "/" or "\" between two
// words; "Вид и сроки пользования" also takes a comma. An empty text passes.
bool hasTwoWords(const QString& text, bool commaSeparates = false);
QString twoWordsMessage(const QString& fieldName, bool commaSeparates = false);

enum class BirthDateCheck { Blank, Valid, Invalid, TooOld };
// A birth date as the masked field holds it: blank, an impossible date, or earlier than today
// minus 100 years.
BirthDateCheck checkBirthDate(const QString& maskedText, const QDate& today);

// Opening date of an account, checked when the user moves on from its cell: the blank mask or
// an empty pattern passes, otherwise a real date after 01.01.1900.
bool isAcceptableOpeningDate(const QString& cellText);
// Checked when a row is added: strictly between 01.01.1950 and today.
bool isOpeningDateInRange(const QString& cellText, const QDate& today);

// A cell typed in the format of the account number ("000-00-000-0-00000000000") or of a date
// ("00.00.0000") that still has blanks where digits go: "12.03.    ", "408-17-810-9-38       ".
// Such a cell is not filled, whatever it shows.
bool isUnfinishedMaskedText(const QString& text);

// A share of participation in per cent: more than 0 and at most 100.
bool isValidSharePercent(const QString& text);

// The total value of securities: nominal value times number, each read with a decimal comma (a
// point in a text without a comma stands for it; unreadable counts as 0), in the shortest form
// with a decimal comma.
QString securitiesTotal(const QString& nominal, const QString& count);

} // namespace quillet

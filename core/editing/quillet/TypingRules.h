#pragma once

#include <QString>

#include <optional>

namespace quillet {

// A letter typed with the Latin layout becomes the Cyrillic letter on the same key (q gives й,
// "[" gives х, "." gives ю); upper-case Latin letters map to lower-case Cyrillic ones; anything
// else is returned unchanged.
QChar mapLatinKey(QChar typed);

// A scanner types what it reads as key presses through the active layout: under the Russian
// layout its Latin letters arrive as the Cyrillic letters on the same keys, and "/" as ".". Maps
// those back: the 26 letter keys in both cases, and "." to "/"; anything else stays.
QString mapToLatinKeys(const QString& typed);

inline constexpr QChar kBackspace = QChar(0x08);

// The key filter of the name fields: maps the key, takes ё and Ё as е and Е, keeps only Cyrillic
// letters А..я, the hyphen and Backspace, and makes a letter upper case at the start of the field
// or after a hyphen.
// Returns the character to insert, or nullopt when the key is swallowed.
std::optional<QChar> filterNameKey(const QString& fieldText, QChar typed);

// What a field makes of a piece of text that arrives in it at once (pasted, dropped): the text to
// put in its place, or, when the field cannot take the piece as it stands, why not.
struct Insertion {
    QString text;
    QString refusal; // empty when the piece is taken

    bool operator==(const Insertion&) const = default;
};

// A piece pasted into the name field called `fieldName` ("Фамилия"): ё and Ё become е and Е, as
// typing them does, and blanks around the piece are dropped; a blank inside it (the fields hold
// one word each) or any character but a Russian letter and the hyphen refuses the whole piece,
// so that a name is never stored with letters silently taken out. Letter case is kept.
Insertion nameFieldInsertion(const QString& pasted, const QString& fieldName);

// A name field left with a lower-case first letter gets it in upper case; the rest stays.
QString nameExitText(const QString& text);

// The first character in upper case, the rest in lower case (иВАНОВ gives Иванов).
QString firstUpperCase(const QString& text);

// What an amount field holds. Roubles are never written with three decimals, so in a rouble
// amount a lone point or comma followed by exactly three digits marks thousands ("2.500" is
// 2500). A measure (an area, a share in per cent, a number of securities) may mean thousandths:
// its lone separator is always the decimal comma. So is the separator of a rouble amount below
// one ("0,001"), which cannot be thousands.
enum class AmountKind { Roubles, Measure };

// Amount fields keep only the digits and one decimal comma. A point is the decimal comma typed
// with the Latin layout; in a pasted amount that marks thousands ("1.500,50", "1,500.50",
// "1 500 000") the thousands marks are dropped.
QString filterAmount(const QString& text, AmountKind kind);
// Only the digits of the text: a bank code or an account number as it is compared.
QString digitsOnly(const QString& text);
// Numeric table columns also keep the point.
QString filterTableNumber(const QString& text);

// Characters that the record text cannot carry inside a field: it has no escape for brackets,
// and the region is split from the address at its first comma.
bool isRecordSafe(QChar c);
bool isRegionSafe(QChar c);
// Drops the characters that may not stand in a field (brackets, and characters that code page
// 1251 cannot hold); with `isRegion`, the comma too.
QString stripUnsafeFieldText(const QString& text, bool isRegion = false);

} // namespace quillet

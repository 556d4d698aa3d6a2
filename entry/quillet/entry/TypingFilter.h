#pragma once

#include "quillet/Messages.h"
#include "quillet/TypingRules.h"

#include <QString>

#include <functional>

class QLineEdit;

namespace quillet::entry {

// A filter over a field's text that keeps or drops each character on its own.
using TextFilter = std::function<QString(const QString&)>;

// What the user types, pastes or drops into `edit` goes through `filter`: characters it drops
// vanish at once and the caret stays after the same kept characters. A field has one filter; a
// second call replaces the first. Text that the program sets (a loaded declaration) is shown as
// it is given.
void setTypingFilter(QLineEdit* edit, TextFilter filter);

// A rule over the piece of text that one change of the user's puts into a field (a typed
// character, a pasted or dropped text).
using InsertionRule = std::function<Insertion(const QString& inserted)>;

// Every change the user makes to `edit` is judged by the piece of text it puts in: the piece goes
// in as the rule gives it back, with the caret after it; a refused piece leaves the field as it
// was, caret and all, and the reason is shown through `messages`. Like a typing filter, this is
// the field's one filter: it replaces the one set before, and text the program sets is shown as
// it is given.
void setInsertionRule(QLineEdit* edit, InsertionRule rule, MessageSink& messages);

// An amount field (income, area, capital, nominal value, share): while it is typed in it shows
// the digits, points and commas as typed, blanks and anything else dropped; what it holds is the
// amount those characters make read as a whole (filterAmount: one decimal comma, the thousands
// marks dropped, "2.500" roubles as 2500), and that is what it shows once it is left or Enter is
// pressed.
void setAmountField(QLineEdit* edit, AmountKind kind);
// The amount a field holds, as it is stored and printed; text the program set is kept as given.
QString amountValue(const QLineEdit* edit);

// The filter of every free-text field: the record text has no escape for "[" and "]", and only
// characters of code page 1251 survive a save and a print.
QString recordSafeText(const QString& text);
// The region is also split from the address at its first comma.
QString regionSafeText(const QString& text);

} // namespace quillet::entry

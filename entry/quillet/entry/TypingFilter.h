#pragma once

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

// The filter of every free-text field: the record text has no escape for "[" and "]", and only
// characters of code page 1251 survive a save and a print.
QString recordSafeText(const QString& text);
// The region is also split from the address at its first comma.
QString regionSafeText(const QString& text);

} // namespace quillet::entry

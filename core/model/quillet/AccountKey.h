#pragma once

#include <QString>

namespace quillet {

// The Bank of Russia control key of an account number: the 20 digits of the account, with the
// three-digit prefix taken from the bank's identification code (its last three digits, or "0"
// and its fifth and sixth digits for a code ending in 000), weighted 7, 1, 3, must give the
// account's ninth digit. A character that is not a digit counts as 0.
int accountControlKey(const QString& bik, const QString& account);
bool isAccountKeyValid(const QString& bik, const QString& account);

} // namespace quillet

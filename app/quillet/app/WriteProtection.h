#pragma once

#include "quillet/Directories.h"
#include "quillet/Messages.h"

#include <QString>

namespace quillet::app {

// The working directory cannot take declaration files and settings when it lies on a read-only
// file system (a CD, a locked memory stick, a read-only share) or when the user may not write
// into it. Automatic saving is then off for the whole run.
bool isWriteProtected(const QString& directory);

// The notice shown at start-up for such a directory, naming it and saying what follows.
QString writeProtectedMessage(const QString& directory);

// The currency classifier and the bank directory of the working directory. A write-protected
// directory cannot take their files: they are read from the program itself instead, unless the
// directory already holds them.
void loadDirectories(const QString& directory, bool writeProtected, MessageSink& messages,
    CurrencyClassifier& currencies, BankDirectory& banks);

} // namespace quillet::app

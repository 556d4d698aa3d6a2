#pragma once

#include <QString>

namespace quillet::app {

// The working directory cannot take declaration files and settings when it lies on a read-only
// file system (a CD, a locked memory stick, a read-only share) or when the user may not write
// into it. Automatic saving is then off for the whole run.
bool isWriteProtected(const QString& directory);

// The notice shown at start-up for such a directory, naming it and saying what follows.
QString writeProtectedMessage(const QString& directory);

} // namespace quillet::app

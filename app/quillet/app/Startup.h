#pragma once

#include "quillet/Result.h"

#include <QString>

#include <optional>

namespace quillet::app {

// What `quillet --help` and `quillet --version` print. Both are answered before the application
// object exists, so that they work without a display; nothing when neither was asked for.
std::optional<QString> informationRequested(int argc, const char* const* argv);

// The folder the window works in, however it was started (the menu, a file manager, a
// terminal): $QUILLET_HOME when it is set (a relative one from the current directory), otherwise
// "Quillet" in the user's home folder. Declaration files, "settings.ini", the directories and
// "private.key" all live there.
QString workingDirectoryFor(const QString& quilletHome, const QString& homeDirectory);

// Creates the folder when it is missing and makes it the process's working directory. The
// message for the user, with the folder, when it cannot be (a file of that name, no right to
// create it).
Result<void> enterWorkingDirectory(const QString& directory);

} // namespace quillet::app

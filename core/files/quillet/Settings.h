#pragma once

#include "quillet/Result.h"

#include <QString>

namespace quillet {

// "settings.ini" in the working directory, section "settings", key "autosave". Despite its name
// the key holds whether automatic saving is switched OFF: "true" (exactly) means off.
inline const QString kSettingsFileName = QStringLiteral("settings.ini");

QString settingsPath(const QString& directory);
// A missing file, a missing key and any value but "true" read as false.
bool readAutosaveDisabled(const QString& directory);
// Writes "true" or "false" and flushes the file at once. A file that is there but cannot be read
// as settings (a folder, a pipe, one over its limit) is not written over; the error says why, with
// the file's path.
Result<void> writeAutosaveDisabled(const QString& directory, bool disabled);

// The scanner the scan dialog scanned from last (key "scanner"): its SANE device name; empty
// when none was chosen yet.
QString readScannerName(const QString& directory);
Result<void> writeScannerName(const QString& directory, const QString& device);

// The office's register the window reads (key "register"): a PostgreSQL server's address or a
// SQLite file; empty for the program's own file, "register.sqlite" in the working directory.
QString readRegisterLocation(const QString& directory);
Result<void> writeRegisterLocation(const QString& directory, const QString& location);

} // namespace quillet

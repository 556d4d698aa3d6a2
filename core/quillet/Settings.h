#pragma once

#include <QString>

namespace quillet {

// "settings.ini" in the working directory, section "settings", key "autosave". Despite its name
// the key holds whether automatic saving is switched OFF: "true" (exactly) means off.
inline const QString kSettingsFileName = QStringLiteral("settings.ini");

QString settingsPath(const QString& directory);
// A missing file, a missing key and any value but "true" read as false.
bool readAutosaveDisabled(const QString& directory);
// Writes "true" or "false" and flushes the file at once; false when it could not be written.
[[nodiscard]] bool writeAutosaveDisabled(const QString& directory, bool disabled);

// The scanner the scan dialog scanned from last (key "scanner"): its SANE device name; empty
// when none was chosen yet.
QString readScannerName(const QString& directory);
[[nodiscard]] bool writeScannerName(const QString& directory, const QString& device);

} // namespace quillet

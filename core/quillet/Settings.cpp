/*
 * Reads and writes two keys of an INI file kept in a given directory, through QSettings. Before
 * every access the file must pass readBoundedFile against kSettingsFileLimit, so QSettings only
 * ever opens a regular file within that limit. Reads fall back to false or an empty name when the
 * file is missing or refused. Writes create a missing file but leave an existing unusable one
 * untouched and return false. Each write syncs at once, so its return value reflects the actual
 * write.
 */
#include "quillet/Settings.h"

#include "quillet/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quillet {

namespace {

const QString kKey = QStringLiteral("settings/autosave");

// QSettings reads whatever is there, a pipe that never ends included: it is given the file only
// when it is a regular file within its limit.
bool isUsable(const QString& path)
{
    return readBoundedFile(path, kSettingsFileLimit).ok();
}

} // namespace

QString settingsPath(const QString& directory)
{
    return QDir(directory).filePath(kSettingsFileName);
}

bool readAutosaveDisabled(const QString& directory)
{
    const QString path = settingsPath(directory);
    if (!isUsable(path))
        return false;
    const QSettings settings(path, QSettings::IniFormat);
    // The value is compared as text, so "1", "TRUE" or "yes" all read as false; only the exact
    // string written below counts.
    return settings.value(kKey, QStringLiteral("false")).toString() == QStringLiteral("true");
}

bool writeAutosaveDisabled(const QString& directory, bool disabled)
{
    const QString path = settingsPath(directory);
    // A file that does not exist yet is allowed, because QSettings creates it on sync; a file that
    // exists but is refused is never overwritten.
    if (QFileInfo::exists(path) && !isUsable(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kKey, disabled ? QStringLiteral("true") : QStringLiteral("false"));
    // Syncing here makes status() report a failed write now rather than when the object is
    // destroyed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString readScannerName(const QString& directory)
{
    const QString path = settingsPath(directory);
    if (!isUsable(path))
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("settings/scanner")).toString();
}

bool writeScannerName(const QString& directory, const QString& device)
{
    const QString path = settingsPath(directory);
    // Same rule as the autosave write: a missing file may be created, but an existing refused one
    // is left as it is.
    if (QFileInfo::exists(path) && !isUsable(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("settings/scanner"), device);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace quillet

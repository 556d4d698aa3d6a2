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

// Sets one key, leaving the others as they are: a file that is there is read first, and only
// when it is usable.
Result<void> writeSetting(const QString& path, const QString& key, const QString& value)
{
    if (QFileInfo::exists(path)) {
        if (const Result<QByteArray> read = readBoundedFile(path, kSettingsFileLimit); !read.ok())
            return read.error();
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return Error { QStringLiteral("файл не записан"), path };
    return {};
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
    return settings.value(kKey, QStringLiteral("false")).toString() == QStringLiteral("true");
}

Result<void> writeAutosaveDisabled(const QString& directory, bool disabled)
{
    return writeSetting(
        settingsPath(directory), kKey, disabled ? QStringLiteral("true") : QStringLiteral("false"));
}

QString readScannerName(const QString& directory)
{
    const QString path = settingsPath(directory);
    if (!isUsable(path))
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("settings/scanner")).toString();
}

Result<void> writeScannerName(const QString& directory, const QString& device)
{
    return writeSetting(settingsPath(directory), QStringLiteral("settings/scanner"), device);
}

QString readRegisterLocation(const QString& directory)
{
    const QString path = settingsPath(directory);
    if (!isUsable(path))
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("settings/register")).toString();
}

Result<void> writeRegisterLocation(const QString& directory, const QString& location)
{
    return writeSetting(settingsPath(directory), QStringLiteral("settings/register"), location);
}

} // namespace quillet

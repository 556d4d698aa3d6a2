#include "quillet/Settings.h"

#include <QDir>
#include <QSettings>

namespace quillet {

namespace {
const QString kKey = QStringLiteral("settings/autosave");
}

QString settingsPath(const QString& directory)
{
    return QDir(directory).filePath(kSettingsFileName);
}

bool readAutosaveDisabled(const QString& directory)
{
    const QSettings settings(settingsPath(directory), QSettings::IniFormat);
    return settings.value(kKey, QStringLiteral("false")).toString() == QStringLiteral("true");
}

bool writeAutosaveDisabled(const QString& directory, bool disabled)
{
    QSettings settings(settingsPath(directory), QSettings::IniFormat);
    settings.setValue(kKey, disabled ? QStringLiteral("true") : QStringLiteral("false"));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace quillet

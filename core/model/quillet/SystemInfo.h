#pragma once

#include <QString>

namespace quillet {

// The two last fields of every person block: the operating system's name and version, and the
// installed framework versions. Passed in explicitly so that a declaration is written the same
// way in tests on every machine.
struct SystemInfo {
    QString osVersion; // "Linux,6.1.0": system name, then major.minor.patch of the release
    QString frameworkVersions; // none on this platform: always empty

    bool operator==(const SystemInfo&) const = default;
};

// Reads the running system with uname().
SystemInfo currentSystemInfo();

// "Linux" and "6.1.0-18-amd64" give "Linux,6.1.0"; missing numbers are 0.
QString osVersionText(const QString& systemName, const QString& release);

} // namespace quillet

/*
 * Turns uname()'s system name and release into the "name,major.minor.patch" text of SystemInfo.
 */
#include "quillet/SystemInfo.h"

#include <QRegularExpression>

#include <sys/utsname.h>

namespace quillet {

QString osVersionText(const QString& systemName, const QString& release)
{
    static const QRegularExpression leadingNumbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = leadingNumbers.match(release);
    auto part = [&](int i) {
        const QString captured = match.captured(i);
        // toLongLong drops leading zeros, and a part the release lacks is 0: "5.15" gives
        // "5.15.0", "rc1" gives "0.0.0".
        return captured.isEmpty() ? QStringLiteral("0") : QString::number(captured.toLongLong());
    };
    return systemName + u',' + part(1) + u'.' + part(2) + u'.' + part(3);
}

SystemInfo currentSystemInfo()
{
    struct utsname names { };
    // When uname fails, both fields stay empty.
    if (uname(&names) != 0)
        return {};
    return { osVersionText(QString::fromLocal8Bit(names.sysname), QString::fromLocal8Bit(names.release)),
        QString() };
}

} // namespace quillet

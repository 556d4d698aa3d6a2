/*
 * Answers the command line's information flags and prepares the folder the window works in.
 * informationRequested scans the arguments for --version, --help or -h and returns the text for
 * the first one found. The help text is in Russian when the user's locale is Russian.
 * workingDirectoryFor picks the folder from $QUILLET_HOME or the home folder.
 * enterWorkingDirectory creates that folder as a private one when missing and makes it current,
 * returning a message naming the folder on any failure.
 */
#include "quillet/app/Startup.h"

#include "quillet/Files.h"
#include "quillet/UserLanguage.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace quillet::app {

std::optional<QString> informationRequested(int argc, const char* const* argv)
{
    // Arguments are checked in order from argv[1]; the first recognised flag wins and unknown ones
    // are passed over.
    for (int i = 1; i < argc; ++i) {
        // QUILLET_VERSION is pasted into the literal at compile time, so it must be a string
        // literal.
        if (std::strcmp(argv[i], "--version") == 0)
            return QStringLiteral("quillet " QUILLET_VERSION "\n");
        // The help flags are matched here only for a Russian locale; every other locale falls
        // through to the English text below.
        if ((std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) && userLocaleIsRussian())
            return QStringLiteral(
                "Использование: quillet [--help | --version]\n"
                "\n"
                "Открывает окно, в котором заполняется и печатается справка о доходах, об\n"
                "имуществе и обязательствах имущественного характера. Окно работает в папке\n"
                "$QUILLET_HOME, а если она не задана, в ~/Quillet, и создаёт эту папку, если её нет:\n"
                "там лежат файлы справок, settings.ini, справочники и private.key.\n"
                "В окне F1 открывает руководство пользователя.\n"
                "\n"
                "  --help      Показать эту справку.\n"
                "  --version   Показать версию программы.\n");
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return QStringLiteral(
                "Usage: quillet [--help | --version]\n"
                "\n"
                "Opens the window in which the statement of income, property and obligations is\n"
                "filled in and printed. The window works in $QUILLET_HOME, or in ~/Quillet when\n"
                "it is not set, and creates that folder when it is missing: the declaration files,\n"
                "settings.ini, the directories and private.key are there.\n"
                "\n"
                "  --help      Show this text.\n"
                "  --version   Show the program's version.\n");
    }
    // No information flag was given, so the window should start.
    return std::nullopt;
}

QString workingDirectoryFor(const QString& quilletHome, const QString& homeDirectory)
{
    // A relative value is resolved against the current directory now, before enterWorkingDirectory
    // changes it: "notes" started in /tmp gives /tmp/notes.
    if (!quilletHome.isEmpty())
        return QFileInfo(quilletHome).absoluteFilePath();
    return QDir(homeDirectory).filePath(QStringLiteral("Quillet"));
}

Result<void> enterWorkingDirectory(const QString& directory)
{
    const QFileInfo info(directory);
    // Something that is not a folder under that name is refused rather than replaced.
    if (info.exists() && !info.isDir())
        return Error { QStringLiteral("Рабочая папка «%1» не создана: на её месте есть файл.").arg(directory),
            directory };
    // The declarations kept there are personal data: a folder made for them is the user's alone.
    if (!info.exists()) {
        // makePrivateFolder's own reason is appended to the message.
        if (const Result<void> made = makePrivateFolder(directory); !made.ok())
            return Error { QStringLiteral("Не смогли создать рабочую папку «%1»: %2.")
                               .arg(directory, made.error().message),
                directory };
    }
    // Entering can still fail for a folder that exists, for example one the user may not search.
    if (!QDir::setCurrent(directory))
        return Error { QStringLiteral("Не смогли открыть рабочую папку «%1».").arg(directory), directory };
    return {};
}

} // namespace quillet::app

#pragma once

#include <QString>
#include <QStringView>

namespace quillet::cli {

// The language of the command line's own texts (its help and its complaints about a command
// line or a file): Russian for a user whose locale is Russian, English otherwise. The program's
// messages about a declaration are Russian in either.
enum class Language { English, Russian };

// From LC_ALL, LC_MESSAGES and LANG (userLocaleIsRussian()).
Language languageFromEnvironment();

// The language of this run, set once by run().
void setLanguage(Language language);
Language language();

// The text in the language of this run.
QString say(QStringView english, QStringView russian);

// The help text in Russian; the English one is beside the commands.
extern const QString kUsageRussian;

} // namespace quillet::cli

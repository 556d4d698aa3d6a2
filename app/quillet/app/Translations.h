#pragma once

class QCoreApplication;

namespace quillet::app {

// Makes Qt's own texts Russian, whatever the system's language: the buttons and titles of message
// boxes, the file and print dialogs, the edit fields' context menus. Qt's Russian translations
// are read from the directory Qt was installed with them (QLibraryInfo::TranslationsPath), and
// the default locale becomes Russian, so that the dialogs also write dates and sizes the Russian
// way. Returns whether the translations were found; without them those texts stay English.
bool installRussianTranslations(QCoreApplication& application);

} // namespace quillet::app

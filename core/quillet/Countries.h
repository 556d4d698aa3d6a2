#pragma once

#include "quillet/Result.h"

#include <QList>
#include <QString>

namespace quillet {

// The countries of the world by their Russian names, as Debian's iso-codes package lists them
// (ISO 3166-1 and its Russian translation), to tell where a property lies from its address.
class CountryNames {
public:
    // Where the package puts the list and its Russian translation.
    static const QString kListPath; // /usr/share/iso-codes/json/iso_3166-1.json
    static const QString kTranslationPath; // /usr/share/locale/ru/LC_MESSAGES/iso_3166-1.mo

    // Reads the list and the translation. When either cannot be read, the message for the user
    // names the file and the package, with the file as its subject.
    static Result<CountryNames> load(const QString& listPath, const QString& translationPath);
    // The installed lists, read once.
    static const Result<CountryNames>& installed();

    // The country an address lies in: "Россия", unless the address begins with the Russian name
    // of another country (its short, common or official name, in any case, "е" for "ё"), which
    // is then given by its short name ("Украина, г. Киев" gives "Украина").
    QString countryOfAddress(const QString& address) const;

    qsizetype size() const { return m_names.size(); }

private:
    struct Name {
        QString key; // the name as an address is compared with it
        QString published; // the country's name as the table shows it
    };
    QList<Name> m_names; // longest first, so that "Гвинея-Бисау" wins over "Гвинея"
};

// Strings of a gettext catalogue (.mo), original to translation; empty when the bytes are not one.
QList<std::pair<QString, QString>> readMoCatalogue(const QByteArray& bytes);

} // namespace quillet

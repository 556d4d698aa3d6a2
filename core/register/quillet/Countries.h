#pragma once

#include "quillet/Result.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quillet {

// Where a property lies, told from its address: the countries of the world by their Russian
// names, as Debian's iso-codes package lists them (ISO 3166-1 and its Russian translation), with
// the names and spellings declarants use (the program's own list), and the regions and towns of
// Russia.
class CountryNames {
public:
    // Where the package puts the list and its Russian translation.
    static const QString kListPath; // /usr/share/iso-codes/json/iso_3166-1.json
    static const QString kTranslationPath; // /usr/share/locale/ru/LC_MESSAGES/iso_3166-1.mo

    // Reads the list and the translation, and the program's own lists. When either file cannot
    // be read, the message for the user names the file and the package, with the file as its
    // subject.
    static Result<CountryNames> load(const QString& listPath, const QString& translationPath);
    // The installed lists, read once.
    static const Result<CountryNames>& installed();

    struct Finding {
        QString country; // the country's published name ("Россия", "США"); empty when it cannot be told
        QString doubt; // why it cannot be told, to show to the officer
    };
    // The country an address lies in: a country named anywhere in it ("г. Рим, Италия"), or
    // Russia for a Russian region or town. A street's name ("ул. Розы Люксембург") names no
    // country. An address that names no place known, or two countries, or Russia and another
    // country, cannot be told: the country is never guessed.
    Finding find(const QString& address) const;
    // The same, the country alone.
    QString countryOfAddress(const QString& address) const { return find(address).country; }

    qsizetype size() const { return m_names.size(); }

private:
    struct Name {
        QStringList words; // the name as an address's words are compared with it
        QString published; // the country's name as the extract shows it
    };
    void add(const QString& name, const QString& published);

    QList<Name> m_names;
    QHash<QString, QList<qsizetype>> m_byFirstWord; // longest name first
};

// An address's words as they are compared: lower case, "е" for "ё", accents and punctuation
// aside, the usual abbreviations written out ("обл." is "область").
QStringList addressWords(const QString& text);

// Strings of a gettext catalogue (.mo), original to translation; empty when the bytes are not one.
QList<std::pair<QString, QString>> readMoCatalogue(const QByteArray& bytes);

} // namespace quillet

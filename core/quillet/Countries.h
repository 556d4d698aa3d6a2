#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quillet {

// The countries of the world by their Russian names, as Debian's iso-codes package lists them
// (ISO 3166-1 and its Russian translation), to tell where a property lies from its address.
class CountryNames {
public:
    // Where the package puts the list and its Russian translation.
    static const QString kListPath;        // /usr/share/iso-codes/json/iso_3166-1.json
    static const QString kTranslationPath; // /usr/share/locale/ru/LC_MESSAGES/iso_3166-1.mo

    // Reads the list and the translation; nullopt and the reason when either cannot be read.
    static std::optional<CountryNames> load(const QString& listPath, const QString& translationPath,
                                            QString* error);
    // The installed lists, read once.
    static const std::optional<CountryNames>& installed(QString* error = nullptr);

    // The country an address lies in: "Россия", unless the address begins with the Russian name
    // of another country (its short, common or official name, in any case, "е" for "ё"), which
    // is then given by its short name ("Украина, г. Киев" gives "Украина").
    QString countryOfAddress(const QString& address) const;

    qsizetype size() const { return m_names.size(); }

private:
    struct Name {
        QString key;       // the name as an address is compared with it
        QString published; // the country's name as the table shows it
    };
    QList<Name> m_names; // longest first, so that "Гвинея-Бисау" wins over "Гвинея"
};

// Strings of a gettext catalogue (.mo), original to translation; empty when the bytes are not one.
QList<std::pair<QString, QString>> readMoCatalogue(const QByteArray& bytes);

} // namespace quillet

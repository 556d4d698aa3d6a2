/*
 * Maps Russian country names to a published short Russian name, built from the iso-codes JSON list
 * and its Russian gettext catalogue, and tells which country an address begins with. load reads
 * both files within a size limit, parses the catalogue with readMoCatalogue, maps every English
 * name of each country through it and sorts the keys longest first. installed caches that one
 * load.
 */
#include "quillet/Countries.h"

#include "quillet/Files.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quillet {

const QString CountryNames::kListPath = u"/usr/share/iso-codes/json/iso_3166-1.json"_s;
const QString CountryNames::kTranslationPath = u"/usr/share/locale/ru/LC_MESSAGES/iso_3166-1.mo"_s;

namespace {

// The list is about 100 KB and its translation 30 KB; a few megabytes leave room for new
// releases of the package and refuse anything that is not such a file.
constexpr qint64 kCountryFileLimit = 4 * kMegabyte;

QString comparable(const QString& text)
{
    // Lower-case, runs of white space made one blank, and ё read as е, so "Объединённые" and
    // "объединенные" match.
    QString key = text.toLower().simplified();
    key.replace(u'ё', u'е');
    return key;
}

quint32 word(const QByteArray& bytes, qint64 offset, bool bigEndian)
{
    // Reads past the end give 0 instead of touching memory outside the array.
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + offset);
    return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

} // namespace

QList<std::pair<QString, QString>> readMoCatalogue(const QByteArray& bytes)
{
    QList<std::pair<QString, QString>> strings;
    // 28 bytes is the fixed MO header: magic, revision, string count, the two table offsets, and
    // the hash table's size and offset.
    if (bytes.size() < 28)
        return strings;
    const quint32 magic = word(bytes, 0, false);
    bool bigEndian = false;
    // The MO magic seen in the other byte order means the file was written big-endian.
    if (magic == 0xde120495)
        bigEndian = true;
    else if (magic != 0x950412de)
        return strings;
    const qint64 count = word(bytes, 8, bigEndian);
    const qint64 originals = word(bytes, 12, bigEndian);
    const qint64 translations = word(bytes, 16, bigEndian);
    // Each pair needs two 8-byte table entries, so a count above size/16 cannot fit.
    if (count > bytes.size() / 16)
        return {};
    auto text = [&](qint64 table, qint64 i, QString* out) {
        const qint64 length = word(bytes, table + 8 * i, bigEndian);
        const qint64 offset = word(bytes, table + 8 * i + 4, bigEndian);
        if (table + 8 * i + 8 > bytes.size() || offset + length > bytes.size())
            return false;
        *out = QString::fromUtf8(bytes.constData() + offset, length);
        return true;
    };
    for (qint64 i = 0; i < count; ++i) {
        QString original;
        QString translation;
        // One entry outside the file rejects the whole catalogue, which load then reports as not a
        // translation.
        if (!text(originals, i, &original) || !text(translations, i, &translation))
            return {};
        strings.append({ original, translation });
    }
    return strings;
}

Result<CountryNames> CountryNames::load(const QString& listPath, const QString& translationPath)
{
    auto fail = [](const QString& path, const QString& reason) {
        return Error { u"Не удалось прочитать список стран \"%1\" (пакет iso-codes): %2"_s.arg(path, reason),
            path };
    };
    const Result<QByteArray> list = readBoundedFile(listPath, kCountryFileLimit);
    if (!list.ok())
        return fail(listPath, list.error().message);
    const Result<QByteArray> mo = readBoundedFile(translationPath, kCountryFileLimit);
    if (!mo.ok())
        return fail(translationPath, mo.error().message);
    const QJsonArray countries = QJsonDocument::fromJson(list.value()).object().value(u"3166-1"_s).toArray();
    const QList<std::pair<QString, QString>> catalogue = readMoCatalogue(mo.value());
    if (countries.isEmpty())
        return fail(listPath, u"это не список стран"_s);
    if (catalogue.isEmpty())
        return fail(translationPath, u"это не перевод списка стран"_s);
    QHash<QString, QString> russian;
    for (const auto& [original, translation] : catalogue)
        russian.insert(original, translation);

    CountryNames names;
    for (const QJsonValue& value : countries) {
        const QJsonObject country = value.toObject();
        const bool russia = country.value(u"alpha_2"_s).toString() == u"RU"_s;
        const QString shortName
            = country.value(u"common_name"_s).toString(country.value(u"name"_s).toString());
        // The short name is common_name when present, else name; its translation is what
        // countryOfAddress returns for any of the country's names.
        const QString published = russia ? u"Россия"_s : russian.value(shortName);
        if (published.isEmpty())
            continue; // a country without a Russian name cannot begin a Russian address
        for (const char16_t* field : { u"name", u"common_name", u"official_name" }) {
            const QString english = country.value(QString::fromUtf16(field)).toString();
            const QString name = russian.value(english);
            if (!english.isEmpty() && !name.isEmpty())
                names.m_names.append({ comparable(name), published });
        }
    }
    // Longest keys first, so a name is tried before a shorter one it begins with; the stable sort
    // keeps file order among keys of equal length.
    std::stable_sort(names.m_names.begin(), names.m_names.end(),
        [](const Name& a, const Name& b) { return a.key.size() > b.key.size(); });
    return names;
}

const Result<CountryNames>& CountryNames::installed()
{
    // Loaded on the first call only; a failure is kept and returned on every later call too.
    static const Result<CountryNames> names = load(kListPath, kTranslationPath);
    return names;
}

QString CountryNames::countryOfAddress(const QString& address) const
{
    const QString key = comparable(address);
    for (const Name& name : m_names) {
        // The name must stand as a whole word: "Оман" does not begin "Омская область".
        if (key.startsWith(name.key)
            && (key.size() == name.key.size() || !key.at(name.key.size()).isLetterOrNumber()))
            return name.published;
    }
    // No matching name, or an empty list, means the address is taken as Russian.
    return u"Россия"_s;
}

} // namespace quillet

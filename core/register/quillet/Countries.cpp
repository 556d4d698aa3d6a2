/*
 * Recognises the country an address names. load reads the iso-codes country list (JSON) and its
 * Russian gettext catalogue through readBoundedFile, plus two lists compiled into the program's
 * resources. It turns every known name into a sequence of normalised words mapped to the name to
 * publish, sorts these longest first and indexes them by first word. find splits an address into
 * parts and walks their words, matching against these sequences and stopping a part at any street
 * word. installed loads the system files once and keeps that result, a failure included.
 */
#include "quillet/Countries.h"

#include "quillet/Files.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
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

const QString kRussia = u"Россия"_s;

quint32 word(const QByteArray& bytes, qint64 offset, bool bigEndian)
{
    // An out-of-range read gives 0 instead of reading past the buffer; the callers' own bounds
    // checks then reject the entry.
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + offset);
    return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

} // namespace

// A single entry out of bounds empties the whole result, and load reports an empty catalogue as a
// file that is not a translation.
QList<std::pair<QString, QString>> readMoCatalogue(const QByteArray& bytes)
{
    QList<std::pair<QString, QString>> strings;
    if (bytes.size() < 28)
        return strings;
    const quint32 magic = word(bytes, 0, false);
    bool bigEndian = false;
    // The magic word is read little-endian first. Its byte-reversed value marks a big-endian file,
    // after which every word is read big-endian.
    if (magic == 0xde120495)
        bigEndian = true;
    else if (magic != 0x950412de)
        return strings;
    const qint64 count = word(bytes, 8, bigEndian);
    const qint64 originals = word(bytes, 12, bigEndian);
    const qint64 translations = word(bytes, 16, bigEndian);
    // Each string pair needs two 8-byte descriptors, one in each table, so a count above size / 16
    // cannot fit and is rejected before the loop.
    if (count > bytes.size() / 16)
        return {};
    // Descriptor i lies at table + 8·i and holds the length, then the offset. Both the descriptor
    // and the string it points to must lie inside the bytes.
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
        if (!text(originals, i, &original) || !text(translations, i, &translation))
            return {};
        strings.append({ original, translation });
    }
    return strings;
}

namespace {

// The program's own list: lines of names separated by "|", "#" beginning a comment.
QList<QStringList> listLines(const QString& resource)
{
    // An unreadable resource yields an empty list. Only whole lines beginning with "#" are
    // comments; a "#" later in a line is kept.
    QFile file(resource);
    QList<QStringList> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        QStringList fields;
        for (const QString& field : line.split(u'|'))
            fields.append(field.trimmed());
        lines.append(fields);
    }
    return lines;
}

// Words after which a part of an address is a street's name, which may be anyone's: "ул. Розы
// Люксембург", "пр. Мира".
bool beginsStreet(const QString& word)
{
    static const QSet<QString> words { u"ул"_s, u"улица"_s, u"пр"_s, u"проспект"_s, u"пер"_s, u"переулок"_s,
        u"пл"_s, u"площадь"_s, u"бул"_s, u"бульвар"_s, u"наб"_s, u"набережная"_s, u"ш"_s, u"шоссе"_s,
        u"проезд"_s, u"туп"_s, u"тупик"_s, u"аллея"_s, u"линия"_s, u"им"_s, u"имени"_s, u"street"_s, u"st"_s,
        u"str"_s, u"avenue"_s, u"ave"_s, u"road"_s, u"rd"_s, u"via"_s, u"rue"_s, u"strasse"_s };
    return words.contains(word);
}

} // namespace

// Decomposition also splits "й" into "и" plus a mark, so every "й" ends up as "и"; this is why the
// expansion below is spelled "автономныи". Hyphens separate words, so "Гвинея-Бисау" gives
// "гвинея", "бисау".
QStringList addressWords(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    // Accents aside ("Респу́блика"), and "ё" as "е": both come apart into a letter and a mark.
    for (QChar c : text.toLower().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    // These hyphenated abbreviations are expanded before splitting, since splitting first would
    // break them into single letters.
    plain.replace(u"р-н"_s, u" район "_s);
    plain.replace(u"пр-т"_s, u" проспект "_s);
    plain.replace(u"б-р"_s, u" бульвар "_s);
    QStringList words;
    QString word;
    // Besides storing the word, flush expands three abbreviations: "респ. Саха" gives
    // "республика", "саха".
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        if (word == u"обл"_s)
            words.append(u"область"_s);
        else if (word == u"респ"_s)
            words.append(u"республика"_s);
        else if (word == u"ао"_s)
            words += { u"автономныи"_s, u"округ"_s };
        else
            words.append(word);
        word.clear();
    };
    for (QChar c : std::as_const(plain)) {
        if (c.isLetterOrNumber())
            word.append(c);
        else
            flush();
    }
    flush();
    return words;
}

void CountryNames::add(const QString& name, const QString& published)
{
    const QStringList words = addressWords(name);
    // Empty results are skipped, so missing JSON fields and names without a translation add
    // nothing.
    if (words.isEmpty() || published.isEmpty())
        return;
    m_names.append({ words, published });
}

Result<CountryNames> CountryNames::load(const QString& listPath, const QString& translationPath)
{
    auto fail = [](const QString& path, const QString& reason) {
        return Error { u"Не удалось прочитать список стран «%1» (пакет iso-codes): %2"_s.arg(path, reason),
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

    // The names the extract publishes, and the other names declarants write, by the country's code.
    QHash<QString, QString> published;
    CountryNames names;
    // In each resource line, the first field is a country code or "-" and the second is the name
    // to publish. Every field from the second on becomes a spelling of that name; a "-" line adds
    // spellings without overriding any code.
    for (const QStringList& line : listLines(u":/country-names.txt"_s)) {
        if (line.size() < 2)
            continue;
        if (line[0] != u"-"_s)
            published.insert(line[0], line[1]);
        for (qsizetype i = 1; i < line.size(); ++i)
            names.add(line[i], line[1]);
    }
    for (const QStringList& line : listLines(u":/russian-places.txt"_s))
        for (const QString& place : line)
            names.add(place, kRussia);
    for (const QJsonValue& value : countries) {
        const QJsonObject country = value.toObject();
        const QString code = country.value(u"alpha_2"_s).toString();
        const QString shortName
            = country.value(u"common_name"_s).toString(country.value(u"name"_s).toString());
        // The resource's name for the code wins over the Russian translation of the common name,
        // which falls back to the official "name" field.
        const QString shown = published.value(code, russian.value(shortName));
        if (shown.isEmpty())
            continue; // a country without a Russian name is not published by its English one
        // The English name and its Russian translation are both added for each of the three
        // fields.
        for (const char16_t* field : { u"name", u"common_name", u"official_name" }) {
            const QString english = country.value(QString::fromUtf16(field)).toString();
            names.add(english, shown);
            names.add(russian.value(english), shown);
        }
    }
    // A longer name wins over a shorter one it begins with: "Гвинея-Бисау" over "Гвинея".
    std::stable_sort(names.m_names.begin(), names.m_names.end(),
        [](const Name& a, const Name& b) { return a.words.size() > b.words.size(); });
    // The index is built after sorting, so the candidates for each first word are tried longest
    // first.
    for (qsizetype i = 0; i < names.m_names.size(); ++i)
        names.m_byFirstWord[names.m_names[i].words.first()].append(i);
    return names;
}

const Result<CountryNames>& CountryNames::installed()
{
    // A function-local static is initialised once, and that initialisation is thread-safe. A
    // failed load is kept as well, so later calls do not retry.
    static const Result<CountryNames> names = load(kListPath, kTranslationPath);
    return names;
}

CountryNames::Finding CountryNames::find(const QString& address) const
{
    if (address.trimmed().isEmpty())
        return { QString(), u"адрес не указан"_s };
    QStringList foreign;
    bool russia = false;
    // A street word ends only its own part, so the next part after a comma is still searched.
    for (const QString& part : address.split(QRegularExpression(u"[,;\\n]"_s))) {
        const QStringList words = addressWords(part);
        for (qsizetype i = 0; i < words.size();) {
            if (beginsStreet(words[i]))
                break; // the rest of the part names a street and its house
            qsizetype matched = 0;
            // The first candidate that matches in full consumes its words; otherwise the walk
            // moves on by one word. In "ул. Мира", nothing after "ул" is examined.
            for (qsizetype n : m_byFirstWord.value(words[i])) {
                const Name& name = m_names[n];
                if (i + name.words.size() > words.size())
                    continue;
                if (std::equal(name.words.begin(), name.words.end(), words.begin() + i)) {
                    matched = name.words.size();
                    if (name.published == kRussia)
                        russia = true;
                    else if (!foreign.contains(name.published))
                        foreign.append(name.published);
                    break;
                }
            }
            i += qMax<qsizetype>(matched, 1);
        }
    }
    // Each foreign country is counted once. Two different countries, or Russia together with
    // another country, give no answer but a reason.
    if (foreign.size() > 1)
        return { QString(), u"в адресе названы разные страны: %1"_s.arg(foreign.join(u", "_s)) };
    if (foreign.size() == 1 && russia)
        return { QString(), u"в адресе названы и Россия, и %1"_s.arg(foreign.first()) };
    if (foreign.size() == 1)
        return { foreign.first(), QString() };
    if (russia)
        return { kRussia, QString() };
    return { QString(), u"в адресе не названы ни страна, ни регион или город России"_s };
}

} // namespace quillet

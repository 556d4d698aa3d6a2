/*
 * Builds the extract of the register that is published on the official website, then renders it as
 * tables or as JSON. publishedExtract walks the statements in force in register order and drops
 * the ones that may not be published, telling each in the shared problems list. An ExtractBuilder
 * turns each remaining statement into a person line, screening free texts with privateTextIn and
 * telling each country from the address. A new year or official block starts whenever the year or
 * official key differs from the previous statement's, so one official's statements must be
 * adjacent to share a block. publishedTables and publishedJson only lay out the finished extract.
 */
#include "quillet/Extract.h"

#include "quillet/Amounts.h"
#include "quillet/RegisterDetail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace quillet {

using namespace detail;

// Each pattern that applies to the kind contributes its first acceptable match, and the earliest
// of these across all patterns sets the cut. Example: the vehicle text "Toyota Camry А123ВС77"
// matches the plate pattern at the position of "А", so the text is cut there, the trailing blank
// is trimmed, and the result is "Toyota Camry" with "госномер".
PrivateText privateTextIn(const QString& text, FreeText kind)
{
    // Each pattern begins where what may not be published begins; the text is cut there.
    struct Pattern {
        // The patterns are searched case-insensitively.
        QRegularExpression expression;
        QString found;
        // Says whether the pattern is checked in a position or in a vehicle's make. The real
        // estate kind skips no pattern, so a postal code is looked for only there and in
        // positions.
        bool inPosition;
        bool inVehicle;
    };
    // The list is built once, on the first call, and is shared by all later calls.
    static const QList<Pattern> patterns = [] {
        const auto re = [](const QString& pattern) {
            return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        };
        // A lookbehind that rejects a match directly after a letter or digit, so the "д." at the
        // end of "сад." is not read as a house.
        const QString before = u"(?<![\\p{L}\\p{N}])"_s;
        // Russian plates take the letters that look alike in both alphabets: А123ВС77, a 777 аа 799.
        const QString plateLetter = u"[АВЕКМНОРСТУХABEKMHOPCTYX]"_s;
        // The VIN alternative takes the word "vin", or 17 characters from the VIN alphabet (no I,
        // O or Q), with the two lookaheads requiring at least one digit and at least one letter
        // among them.
        return QList<Pattern> {
            { re(before
                  + u"(г\\.|гор\\.|ул\\.|улица\\s|д\\.|кв\\.|пом\\.|корп\\.|"
                    u"стр\\.|пр-т|просп\\.|пер\\.|наб\\.|мкр\\.)"_s),
                u"адрес"_s, true, true },
            { re(before + u"\\d{6}(?![\\p{L}\\p{N}])"_s), u"почтовый индекс"_s, true, false },
            { re(before + u"(г/н|г\\.\\s?н\\.|гос\\.?\\s?номер|госномер|рег\\.?\\s?знак|номерной знак)"_s),
                u"госномер"_s, true, true },
            { re(before + plateLetter + u"\\s?\\d{3}\\s?"_s + plateLetter
                  + u"{2}\\s?\\d{2,3}(?![\\p{L}\\p{N}])"_s),
                u"госномер"_s, true, true },
            { re(before
                  + u"(vin\\b|(?=[A-HJ-NPR-Z0-9]*\\d)(?=[A-HJ-NPR-Z0-9]*[A-HJ-NPR-Z])[A-HJ-NPR-Z0-9]{17}"
                    u"(?![\\p{L}\\p{N}]))"_s),
                u"VIN"_s, true, true },
        };
    }();
    // Starts past the end of the text and only moves earlier, so the first private item found
    // anywhere wins.
    qsizetype cut = text.size();
    QString found;
    for (const Pattern& pattern : patterns) {
        if (kind == FreeText::Position && !pattern.inPosition)
            continue;
        if (kind == FreeText::Vehicle && !pattern.inVehicle)
            continue;
        // The city of an employer is part of its name ("Управление по г. Москве"): a position is
        // checked for a street, a house, a plate and a VIN, not for a town.
        QRegularExpressionMatchIterator it = pattern.expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // In a position, address matches that begin with "г" ("г.", "гор.") are passed over,
            // and the search moves on to the next match of the same pattern. Example: "Управление
            // по г. Москве, ул. Ленина" is cut at "ул.".
            if (kind == FreeText::Position && m.captured().startsWith(u"г"_s, Qt::CaseInsensitive)
                && pattern.found == u"адрес"_s)
                continue;
            if (m.capturedStart() < cut) {
                cut = m.capturedStart();
                found = pattern.found;
            }
            // globalMatch yields matches in order, so the first accepted match is this pattern's
            // earliest and the rest need not be seen.
            break;
        }
    }
    // Nothing found: the text is kept whole and found is empty, which tells callers that nothing
    // was found.
    if (found.isEmpty())
        return { text, QString() };
    QString kept = text.left(cut);
    // Drops blanks and separators left dangling before the cut. Example: "Жилой дом (кв. 5" is cut
    // at "кв." and gives "Жилой дом".
    while (!kept.isEmpty() && (kept.back().isSpace() || u",;:-–—/(№"_s.contains(kept.back())))
        kept.chop(1);
    return { kept, found };
}

namespace {

// The end of the reporting year: a child born 18 or more years before it is not a minor.
bool ofAgeAtYearEnd(const QString& birthDate, int year)
{
    // A date that is not dd.MM.yyyy gives an invalid QDate, so the child is never reported as of
    // age.
    const QDate birth = QDate::fromString(birthDate.trimmed(), u"dd.MM.yyyy"_s);
    // Example for the year 2023: born 31.12.2005 gives 31.12.2023, which is not after the year
    // end, so of age; born 01.01.2006 gives 01.01.2024, so still a minor.
    return birth.isValid() && birth.addYears(18) <= QDate(year, 12, 31);
}

// Rounds to kopecks before formatting. Example: 1234.567 becomes 123456.7, is rounded to 123457,
// and gives 1234.57. aboutSelf is passed through to formatMoney.
QString roundedMoney(double value, bool aboutSelf)
{
    return formatMoney(formatDecimalComma(std::round(value * 100.0) / 100.0), aboutSelf);
}

// Places after the decimal comma of a number as typed: an area is shown as declared.
int decimalsOf(const QString& text)
{
    // Only a comma counts as the decimal mark. "54,30" gives 2, while "54" and "54.3" give 0.
    const qsizetype comma = text.indexOf(u',');
    return comma < 0 ? 0 : int(text.size() - comma - 1);
}

// Holds references to the country names, the options and the caller's problem list, which must
// outlive it. person or position sets m_statement before any message is built, because where reads
// it.
class ExtractBuilder {
public:
    ExtractBuilder(
        const CountryNames& countries, const PublishOptions& options, QList<RegisterProblem>& problems)
        : m_countries(countries)
        , m_options(options)
        , m_problems(problems)
    { }

    // A section listed in s.missing leaves its optional unset, and the table and the JSON show
    // that as not received rather than empty. The income is also left unset when its amounts are
    // not numbers.
    PublishedPerson person(const ReceivedStatement& s, bool incomeKnown)
    {
        m_statement = &s;
        PublishedPerson p;
        const Declaration& d = s.declaration;
        const auto read = [&s](Section section) { return !s.missing.contains(section); };
        p.official = s.relation == Relation::Self;
        p.label = p.official ? s.officialName() : publishedRelation(s.relation);
        if (read(Section::Income) && incomeKnown) {
            p.income = roundedMoney(incomeValue(d), !d.title.aboutRelative);
            // Rounded the same way as the printed text, so the numeric cell and the text agree.
            p.incomeValue = std::round(incomeValue(d) * 100.0) / 100.0;
        }
        if (read(Section::RealEstate)) {
            QList<PublishedObject> owned;
            // Counts only the filled objects, without restarting between kinds. Example: two
            // objects of the first kind followed by one "Иное" object make that object row 3 in
            // messages.
            int row = 0;
            // Kinds are numbered from 1 and stored from index 0.
            for (int k = 1; k <= RealEstateSection::kKindCount; ++k) {
                for (const RealEstateRow& object : d.realEstate.kinds[k - 1]) {
                    if (object.name.isEmpty())
                        continue;
                    ++row;
                    // The kind names the object, but "Иное недвижимое имущество" says nothing of
                    // it: then the object's own name as written is its kind.
                    const QString kind = RealEstateKind(k) == RealEstateKind::Other
                        ? freeText(object.name.trimmed(), FreeText::RealEstate, Section::RealEstate, row,
                            u"вид объекта"_s, realEstateKindName(k))
                        : realEstateKindName(k);
                    // The country is empty when it could not be told and the problem blocks the
                    // extract.
                    owned.append({ kind, areaText(object.area), numberOf(object.area),
                        country(object.address, Section::RealEstate, row, kind) });
                }
            }
            p.owned = owned;
        }
        if (read(Section::RealEstateInUse)) {
            QList<PublishedObject> used;
            int row = 0;
            // Column 0 is the kind, column 3 the address and column 4 the area.
            for (const TableRow& object : d.table(Section::RealEstateInUse).filledRows()) {
                ++row;
                const QString kind = freeText(object.cells[0].trimmed(), FreeText::RealEstate,
                    Section::RealEstateInUse, row, u"вид объекта"_s, u"объект недвижимости"_s);
                used.append({ kind, areaText(object.cells[4]), numberOf(object.cells[4]),
                    country(object.cells[3], Section::RealEstateInUse, row, kind) });
            }
            p.used = used;
        }
        if (read(Section::Vehicles)) {
            QList<PublishedVehicle> vehicles;
            int row = 0;
            // row grows only for vehicles that have a make, inside the call, so the numbering
            // follows the published vehicles.
            for (int k = 1; k <= VehicleSection::kKindCount; ++k)
                for (const VehicleRow& vehicle : d.vehicles.kinds[k - 1])
                    if (!vehicle.make.isEmpty())
                        vehicles.append({ vehicleKindName(k),
                            freeText(vehicle.make.trimmed(), FreeText::Vehicle, Section::Vehicles, ++row,
                                u"марка"_s, QString()) });
            p.vehicles = vehicles;
        }
        return p;
    }

    QString position(const ReceivedStatement& s)
    {
        m_statement = &s;
        // No section means the title page in messages, and row 0 is not shown. An empty instead
        // means a position that is wholly private is published blank.
        return freeText(s.declaration.title.workPlace.trimmed(), FreeText::Position, std::nullopt, 0,
            u"должность"_s, QString());
    }

private:
    // Names where a free text or country came from, for the officer. A relative is named together
    // with the relation and the official's name.
    QString where(std::optional<Section> section, int row, const QString& field) const
    {
        const QString whose = m_statement->relation == Relation::Self
            ? m_statement->officialName()
            : u"%1 (%2 служащего %3)"_s.arg(
                m_statement->personName(), relationNoun(m_statement->relation), m_statement->officialName());
        if (!section)
            return u"справка %1, титульный лист, %2"_s.arg(whose, field);
        return u"справка %1, раздел %2, строка %3, %4"_s.arg(
            whose, sectionFacts(*section).number, QString::number(row), field);
    }

    // Returns the text unchanged when nothing private is found. With --allow-text the text is
    // published and only reported. Otherwise the cut text is published, or instead when the cut
    // leaves nothing. Example: "г. Москва, ул. Ленина" as an "Иное" kind is cut at 0, so the
    // kind's name is published.
    QString freeText(const QString& text, FreeText kind, std::optional<Section> section, int row,
        const QString& field, const QString& instead)
    {
        const PrivateText checked = privateTextIn(text, kind);
        if (checked.found.isEmpty())
            return text;
        if (m_options.allowText) {
            m_problems.append({ m_statement->path,
                u"%1: «%2» похоже на %3 — опубликовано как написано (--allow-text)"_s.arg(
                    where(section, row, field), text, checked.found),
                false });
            return text;
        }
        const QString kept = checked.kept.isEmpty() ? instead : checked.kept;
        m_problems.append({ m_statement->path,
            u"%1: «%2» похоже на %3 — опубликовано «%4»; опубликовать как написано: --allow-text"_s.arg(
                where(section, row, field), text, checked.found, kept),
            false });
        return kept;
    }

    // The officer's list is tried before CountryNames. Without a match, the object is either
    // published as "страна не указана" with a warning, or left with an empty country and a
    // blocking problem.
    QString country(const QString& address, Section section, int row, const QString& kind)
    {
        const QString key = comparableText(address);
        // The first matching pair wins, so the order of the list matters. An empty part is skipped
        // because an empty string is contained in every address.
        for (const auto& [part, country] : m_options.countries)
            if (!comparableText(part).isEmpty() && key.contains(comparableText(part)))
                return country;
        const CountryNames::Finding found = m_countries.find(address);
        if (!found.country.isEmpty())
            return found.country;
        const QString what = u"%1: страна объекта «%2» не определена по адресу «%3» (%4)"_s.arg(
            where(section, row, u"страна"_s), kind, address.simplified(), found.doubt);
        if (m_options.countryUnknownWarn) {
            m_problems.append({ m_statement->path, what + u" — опубликовано «страна не указана»"_s, false });
            return u"страна не указана"_s;
        }
        // How to settle it is the caller's to say: the command line names its options, the window
        // asks.
        RegisterProblem problem { m_statement->path, what, false };
        // Only this path marks a problem as blocking.
        problem.blocks = true;
        m_problems.append(problem);
        return QString();
    }

    const CountryNames& m_countries;
    const PublishOptions& m_options;
    QList<RegisterProblem>& m_problems;
    // Points at the statement being built. It is valid only while the caller's statement lives.
    const ReceivedStatement* m_statement = nullptr;
};

} // namespace

// Problems are appended to the caller's list and never cleared, so earlier entries remain.
QList<PublishedYear> publishedExtract(const StatementRegister& reg, const CountryNames& countries,
    QList<RegisterProblem>& problems, const PublishOptions& options)
{
    // A statement not read whole is never published as if it declared nothing; nor are the
    // relatives of an official whose own statement is left out for it.
    QSet<QString> officialsLeftOut;
    // A first pass is needed because a relative's statement can come before the official's own in
    // the register.
    if (!options.includeIncomplete)
        for (const ReceivedStatement& s : reg.statements)
            if (s.inForce && s.relation == Relation::Self && !s.missing.isEmpty())
                officialsLeftOut.insert(yearKey(s.year, s.officialKey()));
    // Joins the section numbers with ", " for the messages.
    const auto sectionNumbers = [](const QList<Section>& sections) {
        QStringList numbers;
        for (Section section : sections)
            numbers.append(sectionFacts(section).number);
        return numbers.join(u", "_s);
    };
    ExtractBuilder builder(countries, options, problems);
    QList<PublishedYear> extract;
    // The official key of the current block. It is cleared with each new year, so the same
    // official opens a new block every year.
    QString block;
    for (const ReceivedStatement& s : reg.statements) {
        if (!s.inForce)
            continue;
        // An incomplete statement is either skipped with a problem, or kept with a non-blocking
        // warning when incomplete statements are allowed.
        if (!s.missing.isEmpty()) {
            const QString sections = sectionNumbers(s.missing);
            if (!options.includeIncomplete) {
                problems.append({ s.path,
                    u"не опубликована: справка %1 неполная, не считаны разделы %2"_s.arg(
                        s.personName(), sections) });
                continue;
            }
            problems.append({ s.path,
                u"опубликована неполной: у справки %1 не считаны разделы %2, в их графах «%3»"_s.arg(
                    s.personName(), sections, kNotReceived),
                false });
        }
        // Keyed by year as well, so an official left out one year does not affect the relatives'
        // statements of another year.
        if (s.relation != Relation::Self && officialsLeftOut.contains(yearKey(s.year, s.officialKey()))) {
            problems.append({ s.path,
                u"не опубликована: справка самого служащего %1 за %2 год неполная"_s.arg(
                    s.officialName(), QString::number(s.year)) });
            continue;
        }
        if (s.relation != Relation::Self) {
            if (s.officialHasNone) {
                problems.append({ s.path,
                    u"не опубликована: справки самого служащего %1 за %2 год нет"_s.arg(
                        s.officialName(), QString::number(s.year)) });
                continue;
            }
            if (s.relation == Relation::Unknown) {
                problems.append({ s.path,
                    u"не опубликована: степень родства «%1» не супруг(а) и не "
                    "несовершеннолетний ребенок"_s.arg(s.declaration.title.relation) });
                continue;
            }
            // The child is still published, and the officer is asked to check the relation. The
            // verb ending follows the child's sex.
            if ((s.relation == Relation::Son || s.relation == Relation::Daughter)
                && ofAgeAtYearEnd(s.declaration.title.relativeBirthDate, s.year))
                problems.append({ s.path,
                    u"опубликована как «Несовершеннолетний ребенок», но %1 (%2 служащего %3) родил%4 %5: "
                    u"на 31.12.%6 уже 18 лет — проверьте степень родства"_s.arg(s.personName(),
                        relationNoun(s.relation), s.officialName(),
                        s.relation == Relation::Daughter ? u"ась"_s : u"ся"_s,
                        s.declaration.title.relativeBirthDate.trimmed(), QString::number(s.year)),
                    false });
        }
        // Years are compared only with the last entry, so statements of one year must be adjacent
        // to share a table.
        if (extract.isEmpty() || extract.last().year != s.year) {
            extract.append({ s.year,
                u"Сведения о доходах, об имуществе и обязательствах имущественного характера "
                "за период с 1 января %1 г. по 31 декабря %1 г."_s.arg(s.year),
                {} });
            block.clear();
        }
        PublishedYear& year = extract.last();
        const QString key = s.officialKey();
        // Numbers restart at 1 each year. The position is read only when the official's own
        // statement opens the block; a block opened by a relative has an empty position.
        if (key != block) {
            block = key;
            year.officials.append({ int(year.officials.size()) + 1, s.officialName(),
                s.relation == Relation::Self ? builder.position(s) : QString(), {} });
        }
        // The income is published as not received, with a separate problem, while the rest of the
        // statement is still published.
        const bool incomeKnown = incomeIsKnown(s.declaration);
        if (!incomeKnown)
            problems.append({ s.path,
                u"доход %1 не опубликован, вместо него «сведения не получены»: суммы дохода в справке не "
                "числа"_s.arg(s.personName()),
                false, true });
        // Persons are appended in register order within the block.
        year.officials.last().persons.append(builder.person(s, incomeKnown));
    }
    return extract;
}

// Each person takes as many rows as their longest list, and at least one. The first row carries
// the number, label, position and income, and the cells are then spanned down.
QList<ReportTable> publishedTables(const QList<PublishedYear>& extract)
{
    QList<ReportTable> tables;
    for (const PublishedYear& year : extract) {
        ReportTable table;
        table.caption = year.caption;
        table.sheetName = u"%1 год"_s.arg(year.year);
        table.blockTitle = u"Служащий"_s;
        const QString owned = u"Объекты недвижимости, принадлежащие на праве собственности"_s;
        const QString used = u"Объекты недвижимости, находящиеся в пользовании"_s;
        const QString vehicles = u"Транспортные средства, принадлежащие на праве собственности"_s;
        // Columns 4 to 6 and 7 to 9 must stay adjacent in this order, because the object lambda
        // fills column, column + 1 and column + 2.
        table.columns = {
            { u"№\u00A0п/п"_s, {}, true, 0 },
            { u"Фамилия, имя, отчество"_s, {}, false, 0 },
            { u"Должность"_s, {}, false, 0 },
            { u"Декларированный годовой доход (руб.)"_s, {}, true, 2 },
            { u"вид объекта"_s, owned, false, 0 },
            { u"площадь (кв. м)"_s, owned, true, 1 },
            { u"страна расположения"_s, owned, false, 0 },
            { u"вид объекта"_s, used, false, 0 },
            { u"площадь (кв. м)"_s, used, true, 1 },
            { u"страна расположения"_s, used, false, 0 },
            { u"вид"_s, vehicles, false, 0 },
            { u"марка"_s, vehicles, false, 0 },
        };
        for (const PublishedOfficial& official : year.officials) {
            const qsizetype blockFirst = table.rows.size();
            for (const PublishedPerson& p : official.persons) {
                // A list that was not received counts as 0. Example: two owned objects, none in
                // use and three vehicles give three rows.
                const qsizetype lines = qMax<qsizetype>(1,
                    qMax(p.owned.value_or(QList<PublishedObject>()).size(),
                        qMax(p.used.value_or(QList<PublishedObject>()).size(),
                            p.vehicles.value_or(QList<PublishedVehicle>()).size())));
                const qsizetype first = table.rows.size();
                for (qsizetype line = 0; line < lines; ++line) {
                    ReportRow row;
                    // True only for the first row of an official's block, including the case of a
                    // person who is not the first.
                    row.blockStart = table.rows.size() == blockFirst;
                    row.block = official.name;
                    row.cells.resize(table.columns.size());
                    if (line == 0) {
                        row.cells[0] = numberCell(official.number, QString::number(official.number));
                        row.cells[1] = { p.label, std::nullopt, 1, true };
                        row.cells[2] = ReportCell::of(p.official ? official.position : QString());
                        // An unset income shows the not-received text instead of a number.
                        row.cells[3]
                            = p.income ? numberCell(*p.incomeValue, *p.income) : ReportCell::of(kNotReceived);
                    }
                    // An unset list shows not received on the first row, and an empty list shows
                    // "нет". Otherwise each row shows the object at its index, and rows past the
                    // end stay blank.
                    const auto object = [&](const std::optional<QList<PublishedObject>>& list, int column) {
                        if (!list) {
                            if (line == 0)
                                row.cells[column] = ReportCell::of(kNotReceived);
                        } else if (line < list->size()) {
                            const PublishedObject& o = list->at(line);
                            row.cells[column] = ReportCell::of(o.kind);
                            ReportCell area
                                = o.areaValue ? numberCell(*o.areaValue, o.area) : ReportCell::of(o.area);
                            // Keeps the decimals as typed, so "54,30" is shown with two places.
                            area.decimals = decimalsOf(o.area);
                            row.cells[column + 1] = area;
                            row.cells[column + 2] = ReportCell::of(o.country);
                        } else if (line == 0) {
                            row.cells[column] = ReportCell::of(u"нет"_s);
                        }
                    };
                    object(p.owned, 4);
                    object(p.used, 7);
                    if (!p.vehicles) {
                        if (line == 0)
                            row.cells[10] = ReportCell::of(kNotReceived);
                    } else if (line < p.vehicles->size()) {
                        row.cells[10] = ReportCell::of(p.vehicles->at(line).kind);
                        row.cells[11] = ReportCell::of(p.vehicles->at(line).make);
                    } else if (line == 0) {
                        row.cells[10] = ReportCell::of(u"нет"_s);
                    }
                    table.rows.append(row);
                }
                // The person's name and income stand once beside all their lines.
                spanRows(table.rows, first, lines, 1);
                spanRows(table.rows, first, lines, 3);
            }
            // The number and the position span the whole official's block, across all of its
            // persons.
            spanRows(table.rows, blockFirst, table.rows.size() - blockFirst, 0);
            spanRows(table.rows, blockFirst, table.rows.size() - blockFirst, 2);
        }
        tables.append(table);
    }
    return tables;
}

QList<ReportTable> publishedTables(const StatementRegister& reg, const CountryNames& countries,
    QList<RegisterProblem>& problems, const PublishOptions& options)
{
    // Builds the extract and lays it out, with no chance to act on the problems in between.
    return publishedTables(publishedExtract(reg, countries, problems, options));
}

// The official's own data is merged into the official entry, and relatives go into "relatives"
// with their relation label. A section that was not read becomes null, unlike an empty array.
QByteArray publishedJson(const QList<PublishedYear>& extract, const QString& title)
{
    const auto objects = [](const std::optional<QList<PublishedObject>>& list) -> QJsonValue {
        if (!list)
            return QJsonValue::Null;
        QJsonArray array;
        for (const PublishedObject& o : *list)
            array.append(QJsonObject { { u"kind"_s, o.kind }, { u"area"_s, o.area },
                { u"areaValue"_s, o.areaValue ? QJsonValue(*o.areaValue) : QJsonValue::Null },
                { u"country"_s, o.country } });
        return array;
    };
    const auto person = [&](const PublishedPerson& p) {
        QJsonArray vehicles;
        for (const PublishedVehicle& v : p.vehicles.value_or(QList<PublishedVehicle>()))
            vehicles.append(QJsonObject { { u"kind"_s, v.kind }, { u"make"_s, v.make } });
        return QJsonObject {
            { u"income"_s, p.income ? QJsonValue(*p.income) : QJsonValue::Null },
            { u"incomeValue"_s, p.incomeValue ? QJsonValue(*p.incomeValue) : QJsonValue::Null },
            { u"realEstateOwned"_s, objects(p.owned) },
            { u"realEstateInUse"_s, objects(p.used) },
            { u"vehicles"_s, p.vehicles ? QJsonValue(vehicles) : QJsonValue::Null },
        };
    };
    QJsonArray years;
    for (const PublishedYear& year : extract) {
        QJsonArray officials;
        for (const PublishedOfficial& official : year.officials) {
            QJsonObject entry { { u"number"_s, official.number }, { u"name"_s, official.name },
                { u"position"_s, official.position } };
            QJsonArray relatives;
            for (const PublishedPerson& p : official.persons) {
                QJsonObject data = person(p);
                if (p.official) {
                    // Inserting overwrites on equal keys, but the person's keys differ from
                    // number, name and position.
                    for (auto it = data.begin(); it != data.end(); ++it)
                        entry.insert(it.key(), it.value());
                } else {
                    data.insert(u"relation"_s, p.label);
                    relatives.append(data);
                }
            }
            entry.insert(u"relatives"_s, relatives);
            officials.append(entry);
        }
        years.append(QJsonObject {
            { u"year"_s, year.year }, { u"caption"_s, year.caption }, { u"officials"_s, officials } });
    }
    // Written as indented UTF-8 JSON.
    return QJsonDocument(QJsonObject { { u"title"_s, title }, { u"years"_s, years } })
        .toJson(QJsonDocument::Indented);
}

} // namespace quillet

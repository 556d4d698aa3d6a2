#include "quillet/Register.h"

#include "quillet/Amounts.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Files.h"
#include "quillet/Messages.h"
#include "quillet/RecordText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quillet {

namespace {

QString comparable(const QString& text)
{
    return comparableText(text);
}

// Fields matched between two years: blanks do not count at all ("ул.Мира" is "ул. Мира"), nor
// does the decimal separator of an area.
QString tight(const QString& text)
{
    QString key;
    key.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        if (c == u'ё' || c == u'Ё')
            c = u'е';
        else if (c == u'.')
            c = u',';
        key.append(c.toLower());
    }
    return key;
}

// A birth date as the key of a person: the digits and points, the mask's blanks dropped.
QString dateKey(const QString& date)
{
    QString key = date;
    key.remove(u' ');
    key.remove(u'_');
    return key;
}

QString fullName(const QString& surname, const QString& firstName, const QString& patronymic)
{
    return QStringList { surname.trimmed(), firstName.trimmed(), patronymic.trimmed() }
        .join(u' ')
        .simplified();
}

bool hasBody(const QString& line, Section section)
{
    return separateLine(line).body.startsWith(u'{' + sectionFacts(section).recordTag);
}

QString dateText(const QDate& date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

// An area or an amount as a number: "54.3", "54,3" and "54" read; anything else does not.
std::optional<double> numberOf(const QString& text)
{
    QString t = text.trimmed();
    t.replace(u'.', u',');
    return parseDecimalComma(t);
}

QString areaText(const QString& area)
{
    QString text = area.trimmed();
    text.replace(u'.', u',');
    return text;
}

} // namespace

QString comparableText(const QString& text)
{
    QString key = text.toLower().simplified();
    key.replace(u'ё', u'е');
    return key;
}

Relation relationOf(const TitlePage& title)
{
    if (!title.aboutRelative)
        return Relation::Self;
    const QString r = comparable(title.relation);
    if (r == u"супруги"_s || r == u"супруга (жены)"_s || r == u"жены"_s)
        return Relation::Wife;
    if (r == u"супруга"_s || r == u"мужа"_s)
        return Relation::Husband;
    if (r.contains(u"дочер"_s))
        return Relation::Daughter;
    if (r.contains(u"сына"_s))
        return Relation::Son;
    return Relation::Unknown;
}

QString publishedRelation(Relation relation)
{
    switch (relation) {
    case Relation::Wife:
        return u"Супруга"_s;
    case Relation::Husband:
        return u"Супруг"_s;
    case Relation::Daughter:
    case Relation::Son:
        return u"Несовершеннолетний ребенок"_s;
    case Relation::Self:
    case Relation::Unknown:
        break;
    }
    return QString();
}

QString relationNoun(Relation relation)
{
    switch (relation) {
    case Relation::Wife:
        return u"супруга"_s;
    case Relation::Husband:
        return u"супруг"_s;
    case Relation::Daughter:
        return u"несовершеннолетняя дочь"_s;
    case Relation::Son:
        return u"несовершеннолетний сын"_s;
    case Relation::Self:
    case Relation::Unknown:
        break;
    }
    return QString();
}

QString ReceivedStatement::officialName() const
{
    const TitlePage& t = declaration.title;
    return fullName(t.surname, t.firstName, t.patronymic);
}

QString ReceivedStatement::personName() const
{
    const TitlePage& t = declaration.title;
    if (relation == Relation::Self)
        return officialName();
    return fullName(t.relativeSurname, t.relativeFirstName, t.relativePatronymic);
}

QString ReceivedStatement::officialKey() const
{
    const TitlePage& t = declaration.title;
    return comparable(fullName(t.surname, t.firstName, t.patronymic)) + u'|' + dateKey(t.birthDate);
}

QString ReceivedStatement::personKey() const
{
    const TitlePage& t = declaration.title;
    if (relation == Relation::Self)
        return officialKey() + u"#"_s;
    return officialKey() + u'#' + comparable(personName()) + u'|' + dateKey(t.relativeBirthDate);
}

bool StatementRegister::anythingSkipped() const
{
    return std::any_of(problems.begin(), problems.end(), [](const RegisterProblem& p) { return p.skipped; });
}

Result<ReceivedStatement> receivedStatement(const QString& path, const QStringList& lines)
{
    RecordingMessages messages;
    const Result<RecordContent, RecordFailure> read = readRecord(lines, messages);
    if (!read.ok())
        return Error { read.error().outcome == ReadOutcome::PersonBlocksDiffer
                ? u"файл поврежден: "_s + kIntegrityMessage
                : u"в файле нет данных справки"_s,
            path };
    ReceivedStatement s;
    s.path = path;
    mergeRecord(read.value(), s.declaration);
    const TitlePage& t = s.declaration.title;
    for (Section section : kAllSections)
        if (!hasBody(lines.value(int(section)), section))
            s.missing.append(section);
    if (t.surname.trimmed().isEmpty() || t.firstName.trimmed().isEmpty())
        return Error { u"не указаны фамилия и имя служащего"_s, path };
    s.fillDate = QDate::fromString(t.fillDate.trimmed(), u"dd.MM.yyyy"_s);
    if (!s.fillDate.isValid())
        return Error { u"не читается дата заполнения справки \"%1\""_s.arg(t.fillDate), path };
    s.year = s.fillDate.year() - 1;
    s.relation = relationOf(t);
    if (s.relation != Relation::Self
        && (t.relativeSurname.trimmed().isEmpty() || t.relativeFirstName.trimmed().isEmpty()))
        return Error { u"справка о члене семьи без его фамилии и имени"_s, path };
    return s;
}

Result<ReceivedStatement> readReceivedStatement(const QString& path)
{
    const Result<QByteArray> content = readBoundedFile(path, kDeclarationFileLimit);
    if (!content.ok())
        return content.error();
    Result<ReceivedStatement> s = receivedStatement(path, decodeDeclarationFile(content.value()));
    if (s.ok())
        s.value().fingerprint = contentFingerprint(content.value());
    return s;
}

QByteArray contentFingerprint(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

QStringList statementFiles(const QStringList& filesOrFolders, QList<RegisterProblem>& problems)
{
    QStringList files;
    // One file is one statement however it is named: a second name of it (a link, a hard link,
    // the folder given twice) is passed over. The file is known by its device and inode.
    QSet<QString> seen;
    auto add = [&](const QString& path) {
        struct stat info { };
        const QString key = ::stat(QFile::encodeName(path).constData(), &info) == 0
            ? QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino))
            : path;
        if (!seen.contains(key)) {
            seen.insert(key);
            files.append(path);
        }
    };
    for (const QString& given : filesOrFolders) {
        const QFileInfo info(given);
        if (!info.isDir()) {
            // A file that is missing or cannot be read is told when it is read.
            add(given);
            continue;
        }
        const QDir folder(given);
        const QFileInfoList entries = folder.entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        if (entries.isEmpty() && !folder.isReadable())
            problems.append({ given, u"папка не читается"_s, true });
        for (const QFileInfo& entry : entries) {
            if (entry.fileName().startsWith(u'.'))
                continue;
            if (entry.isDir())
                problems.append(
                    { entry.filePath(), u"вложенная папка не просматривается; укажите ее отдельно"_s, true });
            else
                add(entry.filePath());
        }
    }
    return files;
}

void applyReadingIndex(ReceivedStatement& s, const ReadingIndex* index)
{
    const std::optional<ReadingIndex::Entry> known = index ? index->lookup(s.fingerprint) : std::nullopt;
    if (!known)
        return;
    s.recorded = known->statement;
    for (Section section : known->notRead)
        if (!s.missing.contains(section))
            s.missing.append(section);
    std::sort(s.missing.begin(), s.missing.end());
}

StatementRegister readRegister(const QStringList& filesOrFolders, const ReadingIndex* index)
{
    QList<RegisterProblem> problems;
    QList<ReceivedStatement> statements = readStatements(filesOrFolders, index, problems);
    return buildRegister(std::move(statements), std::move(problems));
}

QList<ReceivedStatement> readStatements(
    const QStringList& filesOrFolders, const ReadingIndex* index, QList<RegisterProblem>& problems)
{
    const QStringList files = statementFiles(filesOrFolders, problems);
    QList<ReceivedStatement> statements;
    statements.reserve(files.size());
    // Of the files written for one statement of the register (an incomplete reading, then the
    // complete one), the one with the most sections read stands for it.
    QHash<qint64, qsizetype> fileOfStatement;
    for (const QString& file : files) {
        Result<ReceivedStatement> read = readReceivedStatement(file);
        if (!read.ok()) {
            problems.append({ file, read.error().message, true });
            continue;
        }
        ReceivedStatement s = std::move(read).value();
        applyReadingIndex(s, index);
        if (s.recorded != 0) {
            const auto earlier = fileOfStatement.constFind(s.recorded);
            if (earlier != fileOfStatement.cend()) {
                ReceivedStatement& other = statements[*earlier];
                const bool better = s.missing.size() < other.missing.size();
                problems.append({ better ? other.path : s.path,
                    u"не учтён: это прежнее считывание той же справки, в файле %1 её разделов считано "
                    "больше"_s.arg(better ? s.path : other.path),
                    false });
                if (better)
                    other = std::move(s);
                continue;
            }
            fileOfStatement.insert(s.recorded, statements.size());
        }
        statements.append(std::move(s));
    }
    return statements;
}

namespace {

int personOrder(Relation relation)
{
    switch (relation) {
    case Relation::Self:
        return 0;
    case Relation::Wife:
    case Relation::Husband:
        return 1;
    case Relation::Daughter:
    case Relation::Son:
        return 2;
    case Relation::Unknown:
        break;
    }
    return 3;
}

QString yearKey(int year, const QString& key)
{
    return QString::number(year) + u'/' + key;
}

} // namespace

StatementRegister buildRegister(QList<ReceivedStatement> statements, QList<RegisterProblem> problems)
{
    // The order keys are made once per statement, not once per comparison.
    struct Order {
        int year;
        QString official; // comparable name, then the birth date as yyyyMMdd
        int person;
        QString relative; // the relative's birth date as yyyyMMdd, then the name
        QDate fillDate;
        QString path;
        qsizetype index;
    };
    auto sortableDate = [](const QString& date) {
        const QDate d = QDate::fromString(date.trimmed(), u"dd.MM.yyyy"_s);
        return d.isValid() ? d.toString(u"yyyyMMdd"_s) : dateKey(date);
    };
    QList<Order> order;
    order.reserve(statements.size());
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const ReceivedStatement& s = statements[i];
        const TitlePage& t = s.declaration.title;
        order.append({ s.year, comparable(s.officialName()) + u'|' + sortableDate(t.birthDate),
            personOrder(s.relation),
            s.relation == Relation::Self
                ? QString()
                : sortableDate(t.relativeBirthDate) + u'|' + comparable(s.personName()),
            s.fillDate, s.path, i });
    }
    std::sort(order.begin(), order.end(), [](const Order& a, const Order& b) {
        return std::tie(a.year, a.official, a.person, a.relative, a.fillDate, a.path)
            < std::tie(b.year, b.official, b.person, b.relative, b.fillDate, b.path);
    });
    StatementRegister reg;
    reg.statements.reserve(statements.size());
    for (const Order& o : order)
        reg.statements.append(std::move(statements[o.index]));

    // The statement in force for a person and year is the one filled in last; of two filled in
    // on the same day, the one whose file comes last. They follow one another in the order above.
    QHash<QString, qsizetype> latest;
    QSet<QString> officialsWithOwn;
    for (qsizetype i = 0; i < reg.statements.size(); ++i) {
        const ReceivedStatement& s = reg.statements[i];
        latest.insert(yearKey(s.year, s.personKey()), i);
        if (s.relation == Relation::Self)
            officialsWithOwn.insert(yearKey(s.year, s.officialKey()));
    }
    for (qsizetype i = 0; i < reg.statements.size(); ++i) {
        ReceivedStatement& s = reg.statements[i];
        const qsizetype inForce = latest.value(yearKey(s.year, s.personKey()));
        s.inForce = inForce == i;
        if (!s.inForce)
            s.replacedOn = reg.statements[inForce].fillDate;
        if (s.relation != Relation::Self && !officialsWithOwn.contains(yearKey(s.year, s.officialKey()))) {
            s.officialHasNone = true;
            problems.append({ s.path,
                u"справка о члене семьи служащего %1, а справки самого служащего за %2 год нет"_s.arg(
                    s.officialName(), QString::number(s.year)),
                false });
        }
    }

    // One name with two birth dates is two people: each is filed apart, and the officer is told,
    // since it is just as well a birth date typed wrong.
    QHash<QString, QSet<QString>> birthDates; // comparable name -> birth dates
    for (const ReceivedStatement& s : std::as_const(reg.statements))
        birthDates[comparable(s.officialName())].insert(dateKey(s.declaration.title.birthDate));
    for (const ReceivedStatement& s : std::as_const(reg.statements)) {
        const QSet<QString>& dates = birthDates.value(comparable(s.officialName()));
        if (dates.size() < 2)
            continue;
        QStringList list(dates.begin(), dates.end());
        list.sort();
        problems.append({ s.path,
            u"служащих с именем %1 несколько, с разными датами рождения (%2): справки записаны "
            "отдельно для каждого"_s.arg(s.officialName(), list.join(u", "_s)),
            false });
    }
    // An amount that is not a number would count as nothing in the income: each is named.
    for (const ReceivedStatement& s : std::as_const(reg.statements))
        for (const QString& amount : amountsNotNumbers(s.declaration.income))
            problems.append({ s.path, u"доход не число: "_s + amount, false });
    reg.problems = std::move(problems);
    return reg;
}

qsizetype realEstateCount(const Declaration& declaration)
{
    qsizetype count = 0;
    for (const auto& kind : declaration.realEstate.kinds)
        for (const RealEstateRow& row : kind)
            count += row.name.isEmpty() ? 0 : 1;
    return count;
}

qsizetype vehicleCount(const Declaration& declaration)
{
    qsizetype count = 0;
    for (const auto& kind : declaration.vehicles.kinds)
        for (const VehicleRow& row : kind)
            count += row.make.isEmpty() ? 0 : 1;
    return count;
}

double incomeValue(const Declaration& declaration)
{
    return TotalIncome(declaration.income);
}

QString incomeText(const Declaration& declaration)
{
    return FormatMoney(formatDecimalComma(incomeValue(declaration)), !declaration.title.aboutRelative);
}

bool incomeIsKnown(const Declaration& declaration)
{
    return amountsNotNumbers(declaration.income).isEmpty();
}

namespace {

ReportCell numberCell(double value, const QString& text)
{
    return { text, value, 1, false };
}

ReportCell countCell(qsizetype count)
{
    return numberCell(double(count), QString::number(count));
}

// Gives the first cell of `column` in rows [first, first + count) the span of them all.
void spanRows(QList<ReportRow>& rows, qsizetype first, qsizetype count, qsizetype column)
{
    if (count < 2)
        return;
    rows[first].cells[column].rowSpan = int(count);
    for (qsizetype r = first + 1; r < first + count; ++r)
        rows[r].cells[column] = { QString(), std::nullopt, 0, rows[first].cells[column].rowHeader };
}

} // namespace

ReportTable registerTable(const StatementRegister& reg)
{
    ReportTable table;
    table.caption
        = u"Реестр принятых справок о доходах, об имуществе и обязательствах имущественного характера"_s;
    table.sheetName = u"Реестр"_s;
    table.columns = {
        { u"Отчетный год"_s, {}, false, 0 },
        { u"Служащий"_s, {}, false, 0 },
        { u"О ком справка"_s, {}, false, 0 },
        { u"Степень родства"_s, {}, false, 0 },
        { u"Код формы"_s, {}, true, 0 },
        { u"Дата заполнения"_s, {}, false, 0 },
        { u"Все разделы"_s, {}, false, 0 },
        { u"Годовой доход (руб.)"_s, {}, true, 2 },
        { u"Объектов недвижимости"_s, {}, true, 0 },
        { u"Транспортных средств"_s, {}, true, 0 },
        { u"Счетов"_s, {}, true, 0 },
        { u"Обязательств"_s, {}, true, 0 },
        { u"Действует"_s, {}, false, 0 },
        { u"Примечание"_s, {}, false, 0 },
        { u"Файл"_s, {}, false, 0 },
    };
    qsizetype blockFirst = 0;
    QString block;
    for (qsizetype i = 0; i < reg.statements.size(); ++i) {
        const ReceivedStatement& s = reg.statements[i];
        const TitlePage& t = s.declaration.title;
        const QString key = yearKey(s.year, s.officialKey());
        ReportRow row;
        row.blockStart = key != block;
        if (row.blockStart) {
            spanRows(table.rows, blockFirst, i - blockFirst, 0);
            spanRows(table.rows, blockFirst, i - blockFirst, 1);
            blockFirst = i;
            block = key;
        }
        QStringList missing;
        for (Section section : s.missing)
            missing.append(sectionFacts(section).number);
        const auto read = [&s](Section section) { return !s.missing.contains(section); };
        QStringList notes;
        if (s.officialHasNone)
            notes.append(u"нет справки самого служащего"_s);
        for (const QString& amount : amountsNotNumbers(s.declaration.income))
            notes.append(u"доход не число: "_s + amount);
        const QString birth = dateKey(t.birthDate) == u".."_s ? QString() : u", "_s + t.birthDate.trimmed();
        row.cells = {
            numberCell(s.year, QString::number(s.year)),
            { s.officialName() + birth, std::nullopt, 1, true },
            ReportCell::of(s.relation == Relation::Self ? u"сам служащий"_s : s.personName()),
            ReportCell::of(s.relation == Relation::Self ? QString() : t.relation),
            countCell(FormCode(t)),
            ReportCell::of(dateText(s.fillDate)),
            ReportCell::of(missing.isEmpty() ? u"да"_s
                                             : u"нет: %1 %2"_s.arg(missing.join(u", "_s),
                                                 missing.size() == 1 ? kNotRead : u"не считаны"_s)),
            !read(Section::Income) ? ReportCell::of(kNotRead)
                : incomeIsKnown(s.declaration)
                ? numberCell(incomeValue(s.declaration), incomeText(s.declaration))
                : ReportCell::of(u"не число"_s),
            read(Section::RealEstate) ? countCell(realEstateCount(s.declaration)) : ReportCell::of(kNotRead),
            read(Section::Vehicles) ? countCell(vehicleCount(s.declaration)) : ReportCell::of(kNotRead),
            read(Section::Accounts) ? countCell(s.declaration.table(Section::Accounts).filledRows().size())
                                    : ReportCell::of(kNotRead),
            read(Section::Obligations)
                ? countCell(s.declaration.table(Section::Obligations).filledRows().size())
                : ReportCell::of(kNotRead),
            ReportCell::of(s.inForce ? u"да"_s : u"нет, заменена справкой от "_s + dateText(s.replacedOn)),
            ReportCell::of(notes.join(u"; "_s)),
            ReportCell::of(s.path),
        };
        table.rows.append(row);
    }
    spanRows(table.rows, blockFirst, reg.statements.size() - blockFirst, 0);
    spanRows(table.rows, blockFirst, reg.statements.size() - blockFirst, 1);
    return table;
}

namespace {

struct PublishedObject {
    QString kind;
    QString area;
    std::optional<double> areaValue;
    QString country;
};

struct PublishedPerson {
    QString label; // the official's name, or the relative's relation
    QString income;
    double incomeValue = 0;
    QList<PublishedObject> owned;
    QList<PublishedObject> used;
    QList<std::pair<QString, QString>> vehicles; // kind, make
};

PublishedPerson publishedPerson(const ReceivedStatement& s, const CountryNames& countries)
{
    PublishedPerson p;
    const Declaration& d = s.declaration;
    p.label = s.relation == Relation::Self ? s.officialName() : publishedRelation(s.relation);
    p.income = incomeText(d);
    p.incomeValue = incomeValue(d);
    for (int k = 1; k <= RealEstateSection::kKindCount; ++k) {
        for (const RealEstateRow& row : d.realEstate.kinds[k - 1]) {
            if (row.name.isEmpty())
                continue;
            // The kind names the object, but "Иное недвижимое имущество" says nothing of it: then
            // the object's own name as written is its kind.
            const QString kind
                = RealEstateKind(k) == RealEstateKind::Other ? row.name.trimmed() : realEstateKindName(k);
            p.owned.append(
                { kind, areaText(row.area), numberOf(row.area), countries.countryOfAddress(row.address) });
        }
    }
    for (const TableRow& row : d.table(Section::RealEstateInUse).filledRows())
        p.used.append({ row.cells[0].trimmed(), areaText(row.cells[4]), numberOf(row.cells[4]),
            countries.countryOfAddress(row.cells[3]) });
    for (int k = 1; k <= VehicleSection::kKindCount; ++k)
        for (const VehicleRow& row : d.vehicles.kinds[k - 1])
            if (!row.make.isEmpty())
                p.vehicles.append({ vehicleKindName(k), row.make.trimmed() });
    return p;
}

} // namespace

QList<ReportTable> publishedTables(const StatementRegister& reg, const CountryNames& countries,
    QList<RegisterProblem>& problems, bool includeIncomplete)
{
    // A statement not read whole is never published as if it declared nothing; nor are the
    // relatives of an official whose own statement is left out for it.
    QSet<QString> officialsLeftOut;
    if (!includeIncomplete)
        for (const ReceivedStatement& s : reg.statements)
            if (s.inForce && s.relation == Relation::Self && !s.missing.isEmpty())
                officialsLeftOut.insert(yearKey(s.year, s.officialKey()));
    const auto sectionNumbers = [](const QList<Section>& sections) {
        QStringList numbers;
        for (Section section : sections)
            numbers.append(sectionFacts(section).number);
        return numbers.join(u", "_s);
    };
    QList<ReportTable> tables;
    ReportTable* table = nullptr;
    int year = 0;
    int number = 0;
    qsizetype blockFirst = 0;
    QString block;
    auto closeBlock = [&] {
        if (table) {
            spanRows(table->rows, blockFirst, table->rows.size() - blockFirst, 0);
            spanRows(table->rows, blockFirst, table->rows.size() - blockFirst, 2);
        }
    };
    for (const ReceivedStatement& s : reg.statements) {
        if (!s.inForce)
            continue;
        if (!s.missing.isEmpty()) {
            const QString sections = sectionNumbers(s.missing);
            if (!includeIncomplete) {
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
                    u"не опубликована: степень родства \"%1\" не супруг(а) и не "
                    "несовершеннолетний ребенок"_s.arg(s.declaration.title.relation) });
                continue;
            }
        }
        if (!table || s.year != year) {
            closeBlock();
            year = s.year;
            number = 0;
            block.clear();
            tables.append(ReportTable {});
            table = &tables.last();
            table->caption = u"Сведения о доходах, об имуществе и обязательствах имущественного характера "
                             "за период с 1 января %1 г. по 31 декабря %1 г."_s.arg(year);
            table->sheetName = QString::number(year);
            const QString owned = u"Объекты недвижимости, принадлежащие на праве собственности"_s;
            const QString used = u"Объекты недвижимости, находящиеся в пользовании"_s;
            const QString vehicles = u"Транспортные средства, принадлежащие на праве собственности"_s;
            table->columns = {
                { u"№ п/п"_s, {}, true, 0 },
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
        }
        const QString key = s.officialKey();
        const bool blockStart = key != block;
        if (blockStart) {
            closeBlock();
            blockFirst = table->rows.size();
            block = key;
            ++number;
        }
        const PublishedPerson p = publishedPerson(s, countries);
        const auto read = [&s](Section section) { return !s.missing.contains(section); };
        const bool incomeKnown = incomeIsKnown(s.declaration);
        if (!incomeKnown)
            problems.append({ s.path,
                u"доход %1 не опубликован, вместо него «сведения не получены»: суммы дохода в справке не "
                "числа"_s.arg(s.personName()),
                false, true });
        const qsizetype lines
            = qMax<qsizetype>(1, qMax(p.owned.size(), qMax(p.used.size(), p.vehicles.size())));
        const qsizetype first = table->rows.size();
        for (qsizetype line = 0; line < lines; ++line) {
            ReportRow row;
            row.blockStart = blockStart && line == 0;
            row.cells.resize(table->columns.size());
            if (line == 0) {
                row.cells[0] = numberCell(number, QString::number(number));
                row.cells[1] = { p.label, std::nullopt, 1, true };
                row.cells[2] = ReportCell::of(
                    s.relation == Relation::Self ? s.declaration.title.workPlace.trimmed() : QString());
                row.cells[3] = incomeKnown && read(Section::Income) ? numberCell(p.incomeValue, p.income)
                                                                    : ReportCell::of(kNotReceived);
            }
            auto object = [&](const QList<PublishedObject>& list, int column, Section section) {
                if (!read(section)) {
                    if (line == 0)
                        row.cells[column] = ReportCell::of(kNotReceived);
                } else if (line < list.size()) {
                    const PublishedObject& o = list[line];
                    row.cells[column] = ReportCell::of(o.kind);
                    row.cells[column + 1]
                        = o.areaValue ? numberCell(*o.areaValue, o.area) : ReportCell::of(o.area);
                    row.cells[column + 2] = ReportCell::of(o.country);
                } else if (line == 0) {
                    row.cells[column] = ReportCell::of(u"нет"_s);
                }
            };
            object(p.owned, 4, Section::RealEstate);
            object(p.used, 7, Section::RealEstateInUse);
            if (!read(Section::Vehicles)) {
                if (line == 0)
                    row.cells[10] = ReportCell::of(kNotReceived);
            } else if (line < p.vehicles.size()) {
                row.cells[10] = ReportCell::of(p.vehicles[line].first);
                row.cells[11] = ReportCell::of(p.vehicles[line].second);
            } else if (line == 0) {
                row.cells[10] = ReportCell::of(u"нет"_s);
            }
            table->rows.append(row);
        }
        // The person's name and income stand once beside all their lines.
        spanRows(table->rows, first, lines, 1);
        spanRows(table->rows, first, lines, 3);
    }
    closeBlock();
    return tables;
}

namespace {

struct Item {
    Section section;
    QString key;
    QString description;
};

QString joined(const QStringList& fields)
{
    QStringList kept;
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty())
            kept.append(f.trimmed());
    return kept.join(u", "_s);
}

QList<Item> comparedItems(const Declaration& d)
{
    QList<Item> items;
    for (int k = 1; k <= RealEstateSection::kKindCount; ++k)
        for (const RealEstateRow& r : d.realEstate.kinds[k - 1])
            if (!r.name.isEmpty())
                items.append({ Section::RealEstate,
                    tight(QString::number(k) + u'|' + r.name + u'|' + r.ownership + u'|' + r.address + u'|'
                        + r.area),
                    realEstateKindName(k) + u": "_s
                        + joined({ r.name, r.ownership, r.address,
                            r.area.isEmpty() ? QString() : areaText(r.area) + u" кв. м"_s }) });
    for (int k = 1; k <= VehicleSection::kKindCount; ++k)
        for (const VehicleRow& r : d.vehicles.kinds[k - 1])
            if (!r.make.isEmpty())
                items.append({ Section::Vehicles, tight(QString::number(k) + u'|' + r.make),
                    vehicleKindName(k) + u": "_s + joined({ r.make, r.ownership, r.registration }) });
    for (const TableRow& r : d.table(Section::Accounts).filledRows()) {
        // An account is its number; its balance changes every year and its bank may be renamed.
        QString digits;
        for (QChar c : r.cells[1])
            if (c.isDigit())
                digits.append(c);
        items.append({ Section::Accounts, digits.size() >= 5 ? digits : tight(r.cells[0] + u'|' + r.cells[3]),
            joined({ r.cells[0], r.cells[1], r.cells[3] }) });
    }
    for (const TableRow& r : d.table(Section::RealEstateInUse).filledRows())
        items.append({ Section::RealEstateInUse, tight(r.cells[0] + u'|' + r.cells[3] + u'|' + r.cells[4]),
            joined({ r.cells[0], r.cells[3],
                r.cells[4].isEmpty() ? QString() : areaText(r.cells[4]) + u" кв. м"_s }) });
    for (const TableRow& r : d.table(Section::Obligations).filledRows())
        items.append({ Section::Obligations, tight(r.cells[0] + u'|' + r.cells[1] + u'|' + r.cells[2]),
            joined({ r.cells[0], r.cells[1], r.cells[2] }) });
    return items;
}

QString personText(const ReceivedStatement& s)
{
    if (s.relation == Relation::Self)
        return u"сам служащий"_s;
    return s.declaration.title.relation.trimmed() + u' ' + s.personName();
}

} // namespace

StatementComparison compareStatements(const ReceivedStatement& older, const ReceivedStatement& newer)
{
    StatementComparison c;
    c.official = newer.officialName();
    c.person = personText(newer);
    c.oldYear = older.year;
    c.newYear = newer.year;
    c.oldPath = older.path;
    c.newPath = newer.path;
    c.oldIncome = incomeValue(older.declaration);
    c.newIncome = incomeValue(newer.declaration);
    for (Section section : kAllSections)
        if (older.missing.contains(section) || newer.missing.contains(section))
            c.notRead.append(section);
    // What a statement does not hold because it was not read is not compared at all.
    const auto read = [&](QList<Item> items) {
        items.removeIf([&](const Item& item) { return c.notRead.contains(item.section); });
        return items;
    };
    const QList<Item> before = read(comparedItems(older.declaration));
    const QList<Item> after = read(comparedItems(newer.declaration));
    // Items are matched one to one, so that two equal garages of which one was sold show one gone.
    QHash<QString, int> left;
    for (const Item& item : before)
        ++left[item.key];
    QList<ItemChange> appeared;
    for (const Item& item : after) {
        int& count = left[item.key];
        if (count > 0)
            --count;
        else
            appeared.append({ item.section, true, item.description });
    }
    QHash<QString, int> right;
    for (const Item& item : after)
        ++right[item.key];
    QList<ItemChange> gone;
    for (const Item& item : before) {
        int& count = right[item.key];
        if (count > 0)
            --count;
        else
            gone.append({ item.section, false, item.description });
    }
    // By section in form order, what is gone before what appeared.
    for (Section section : kAllSections) {
        for (const ItemChange& change : gone)
            if (change.section == section)
                c.changes.append(change);
        for (const ItemChange& change : appeared)
            if (change.section == section)
                c.changes.append(change);
    }
    return c;
}

QList<StatementComparison> compareRegisters(const StatementRegister& older, const StatementRegister& newer)
{
    // Each person's statement in force of the latest year in each register.
    auto latest = [](const StatementRegister& reg) {
        QHash<QString, const ReceivedStatement*> byPerson;
        QStringList order;
        for (const ReceivedStatement& s : reg.statements) {
            if (!s.inForce)
                continue;
            const QString key = s.personKey();
            const ReceivedStatement* known = byPerson.value(key);
            if (!known)
                order.append(key);
            if (!known || known->year < s.year)
                byPerson.insert(key, &s);
        }
        return std::make_pair(byPerson, order);
    };
    const auto [oldPeople, oldOrder] = latest(older);
    const auto [newPeople, newOrder] = latest(newer);
    QList<StatementComparison> result;
    for (const QString& key : newOrder) {
        const ReceivedStatement* n = newPeople.value(key);
        if (const ReceivedStatement* o = oldPeople.value(key)) {
            result.append(compareStatements(*o, *n));
        } else {
            StatementComparison c;
            c.official = n->officialName();
            c.person = personText(*n);
            c.newYear = n->year;
            c.newPath = n->path;
            c.newIncome = incomeValue(n->declaration);
            result.append(c);
        }
    }
    for (const QString& key : oldOrder) {
        if (newPeople.contains(key))
            continue;
        const ReceivedStatement* o = oldPeople.value(key);
        StatementComparison c;
        c.official = o->officialName();
        c.person = personText(*o);
        c.oldYear = o->year;
        c.oldPath = o->path;
        c.oldIncome = incomeValue(o->declaration);
        result.append(c);
    }
    return result;
}

namespace {

QString money(double value)
{
    return FormatMoney(formatDecimalComma(std::abs(value)), true);
}

QString signedMoney(double value)
{
    return (value < 0 ? u"−"_s : value > 0 ? u"+"_s : QString()) + money(value);
}

std::optional<double> percent(const StatementComparison& c)
{
    if (c.oldIncome == 0)
        return std::nullopt;
    return (c.newIncome - c.oldIncome) / c.oldIncome * 100.0;
}

QString percentText(double value)
{
    QString text = QString::number(std::abs(value), 'f', 1);
    text.replace(u'.', u',');
    return (value < -0.05 ? u"−"_s : value > 0.05 ? u"+"_s : QString()) + text + u" %"_s;
}

QString changeWord(const ItemChange& change)
{
    return change.appeared ? u"появилось"_s : u"исчезло"_s;
}

} // namespace

QString comparisonText(const QList<StatementComparison>& comparisons)
{
    QString out;
    for (const StatementComparison& c : comparisons) {
        out += c.official + u" — "_s + c.person;
        if (c.oldPath.isEmpty()) {
            out += u": справка за %1 год, за прошлый год справки нет (%2)\n"_s.arg(c.newYear).arg(c.newPath);
            continue;
        }
        if (c.newPath.isEmpty()) {
            out += u": справка за %1 год, за новый год справки нет (%2)\n"_s.arg(c.oldYear).arg(c.oldPath);
            continue;
        }
        out += u": %1 → %2 год\n"_s.arg(c.oldYear).arg(c.newYear);
        if (c.incomeKnown()) {
            const double diff = c.newIncome - c.oldIncome;
            out += u"  доход: %1 → %2 руб., разница %3 руб."_s.arg(
                money(c.oldIncome), money(c.newIncome), signedMoney(diff));
            if (const std::optional<double> p = percent(c))
                out += u" (%1)"_s.arg(percentText(*p));
            out += u'\n';
        }
        for (Section section : c.notRead)
            out += u"  %1 %2: не сравнивается\n"_s.arg(sectionFacts(section).number, kNotRead);
        for (const ItemChange& change : c.changes)
            out += u"  %1 %2: %3\n"_s.arg(
                sectionFacts(change.section).number, changeWord(change), change.description);
        if (c.changes.isEmpty() && c.notRead.isEmpty())
            out += u"  имущество, счета и обязательства те же\n"_s;
        else if (c.changes.isEmpty())
            out += u"  в считанных разделах изменений нет\n"_s;
    }
    return out;
}

ReportTable comparisonTable(const QList<StatementComparison>& comparisons)
{
    ReportTable table;
    table.caption = u"Изменения по сравнению с прошлым годом"_s;
    table.sheetName = u"Изменения"_s;
    table.columns = {
        { u"Служащий"_s, {}, false, 0 },
        { u"О ком справка"_s, {}, false, 0 },
        { u"Годы"_s, {}, false, 0 },
        { u"Раздел"_s, {}, false, 0 },
        { u"Изменение"_s, {}, false, 0 },
        { u"Сведения"_s, {}, false, 0 },
        { u"Доход было (руб.)"_s, {}, true, 2 },
        { u"Доход стало (руб.)"_s, {}, true, 2 },
        { u"Разница (руб.)"_s, {}, true, 2 },
        { u"Разница (%)"_s, {}, true, 1 },
    };
    for (const StatementComparison& c : comparisons) {
        const QString years = c.oldPath.isEmpty() ? u"только %1"_s.arg(c.newYear)
            : c.newPath.isEmpty()                 ? u"только %1"_s.arg(c.oldYear)
                                                  : u"%1 → %2"_s.arg(c.oldYear).arg(c.newYear);
        ReportRow income;
        income.blockStart = true;
        income.cells = { ReportCell { c.official, std::nullopt, 1, true }, ReportCell::of(c.person),
            ReportCell::of(years), ReportCell::of(u"1"_s), ReportCell::of(u"доход"_s),
            ReportCell::of(QString()),
            c.oldPath.isEmpty() ? ReportCell::of(QString()) : numberCell(c.oldIncome, money(c.oldIncome)),
            c.newPath.isEmpty() ? ReportCell::of(QString()) : numberCell(c.newIncome, money(c.newIncome)),
            ReportCell::of(QString()), ReportCell::of(QString()) };
        if (!c.incomeKnown()) {
            income.cells[4] = ReportCell::of(kNotRead);
            income.cells[6] = ReportCell::of(QString());
            income.cells[7] = ReportCell::of(QString());
        } else if (!c.oldPath.isEmpty() && !c.newPath.isEmpty()) {
            const double diff = c.newIncome - c.oldIncome;
            income.cells[8] = numberCell(diff, signedMoney(diff));
            if (const std::optional<double> p = percent(c))
                income.cells[9] = numberCell(*p, percentText(*p));
        }
        const qsizetype first = table.rows.size();
        table.rows.append(income);
        for (Section section : c.notRead) {
            if (section == Section::Income)
                continue;
            ReportRow row;
            row.cells = { ReportCell::of(QString()), ReportCell::of(QString()), ReportCell::of(QString()),
                ReportCell::of(sectionFacts(section).number), ReportCell::of(kNotRead),
                ReportCell::of(u"не сравнивается"_s), {}, {}, {}, {} };
            table.rows.append(row);
        }
        for (const ItemChange& change : c.changes) {
            ReportRow row;
            row.cells = { ReportCell::of(QString()), ReportCell::of(QString()), ReportCell::of(QString()),
                ReportCell::of(sectionFacts(change.section).number), ReportCell::of(changeWord(change)),
                ReportCell::of(change.description), {}, {}, {}, {} };
            table.rows.append(row);
        }
        const qsizetype count = table.rows.size() - first;
        table.rows[first].cells[0].rowSpan = 1;
        for (int column : { 0, 1, 2 }) {
            table.rows[first].cells[column].rowSpan = int(count);
            for (qsizetype r = first + 1; r < first + count; ++r)
                table.rows[r].cells[column].rowSpan = 0;
        }
    }
    return table;
}

} // namespace quillet

/*
 * Builds a register of received declaration files and turns it into reports. Files are gathered
 * with second names of the same file skipped, and each one is read and checked into a
 * ReceivedStatement. buildRegister sorts the statements by year, official and person, and marks
 * which statement is in force. From the register come the register table, the published extract
 * (free text cut of private details, countries found from addresses) as tables or JSON, and
 * year-to-year comparisons of two registers. Problems are appended to a shared list at every step,
 * with flags that tell the caller what was skipped or blocks publishing.
 */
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
    // Spaces are removed, ё becomes е, a point becomes a comma, and the case is lowered. For
    // example, "ул. Мира 54.3" gives "ул,мира54,3", the same key as "ул.мира 54,3".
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
    // Only spaces and underscores are removed, so a date mask left empty, such as "__.__.____",
    // gives "..". registerTable relies on this to treat the birth date as absent.
    QString key = date;
    key.remove(u' ');
    key.remove(u'_');
    return key;
}

QString fullName(const QString& surname, const QString& firstName, const QString& patronymic)
{
    // simplified() collapses the double space that an empty name part would leave, so a person
    // without a patronymic gives "Surname Name".
    return QStringList { surname.trimmed(), firstName.trimmed(), patronymic.trimmed() }
        .join(u' ')
        .simplified();
}

bool hasBody(const QString& line, Section section)
{
    // A section counts as present only when the body after the person block begins with "{" and
    // the section's record tag. An empty or missing line fails this check.
    return separateLine(line).body.startsWith(u'{' + sectionFacts(section).recordTag);
}

QString dateText(const QDate& date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

// An area or an amount as a number: "54.3", "54,3" and "54" read; anything else does not.
std::optional<double> numberOf(const QString& text)
{
    // Points are turned into commas so that parseDecimalComma, which decides what counts as a
    // number, accepts both "54.3" and "54,3".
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
    // Lowering comes first, so an uppercase Ё is already ё when it is replaced. Inner runs of
    // whitespace become one space.
    QString key = text.toLower().simplified();
    key.replace(u'ё', u'е');
    return key;
}

Relation relationOf(const TitlePage& title)
{
    // Only a statement about a relative is classified. The spouse forms must match exactly, so
    // "супруга" gives Husband while "супруги" or "супруга (жены)" give Wife. A child is found by
    // the substring "дочер" or "сына", and any other text gives Unknown.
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
    // Self and Unknown give an empty label. The extract skips Unknown relatives, and it labels the
    // official by name instead.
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

QStringList problemLines(const QList<RegisterProblem>& problems, ProblemPath path)
{
    QStringList lines;
    QSet<QString> told;
    for (const RegisterProblem& p : problems) {
        // Line breaks inside a path or message become spaces, so each problem stays on one output
        // line. A line identical to one already listed is dropped, and first-seen order is kept.
        QString line = (path == ProblemPath::FileName ? QFileInfo(p.path).fileName() : p.path) + u": "_s
            + (p.skipped ? u"пропущен: "_s : QString()) + p.text;
        line.replace(u'\n', u' ');
        line.replace(u'\r', u' ');
        if (!told.contains(line)) {
            told.insert(line);
            lines.append(line);
        }
    }
    return lines;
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
    // The key is the comparable full name, then "|", then the birth date with the mask's blanks
    // removed. Two officials with one name but different birth dates therefore get different keys.
    return comparable(fullName(t.surname, t.firstName, t.patronymic)) + u'|' + dateKey(t.birthDate);
}

QString ReceivedStatement::personKey() const
{
    const TitlePage& t = declaration.title;
    // A statement about oneself gives the official key plus "#". A relative adds the relative's
    // name and birth date after the "#". This keeps the official's own statement and each
    // relative's statement apart under the same official.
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
    // Messages from reading are recorded rather than shown. A read failure becomes one of two
    // texts: a damaged file when the person blocks differ, and no statement data otherwise.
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
    // Sections are judged from the raw lines, not from the merged declaration. lines.value returns
    // an empty string past the end, so a short list marks the remaining sections missing.
    for (Section section : kAllSections)
        if (!hasBody(lines.value(int(section)), section))
            s.missing.append(section);
    if (t.surname.trimmed().isEmpty() || t.firstName.trimmed().isEmpty())
        return Error { u"не указаны фамилия и имя служащего"_s, path };
    s.fillDate = QDate::fromString(t.fillDate.trimmed(), u"dd.MM.yyyy"_s);
    if (!s.fillDate.isValid())
        return Error { u"не читается дата заполнения справки «%1»"_s.arg(t.fillDate), path };
    // The reporting year is the year before the fill date: a statement filled in during year N is
    // filed under year N − 1.
    s.year = s.fillDate.year() - 1;
    s.relation = relationOf(t);
    // A statement about a relative must name the relative. A Self statement is checked only for
    // the official's own surname and first name above.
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
    // The fingerprint is set only when the statement reads successfully. It is taken from the raw
    // file bytes, so the same content under two names gets the same fingerprint.
    Result<ReceivedStatement> s = receivedStatement(path, decodeDeclarationFile(content.value()));
    if (s.ok())
        s.value().fingerprint = contentFingerprint(content.value());
    return s;
}

QByteArray contentFingerprint(const QByteArray& content)
{
    // SHA-256 of the bytes as lowercase hex, 64 characters long. applyReadingIndex looks
    // statements up by this value.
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
        // When stat succeeds, the key is "device:inode", so a link or a folder given twice adds
        // the file only once. When stat fails, the path itself is the key, and only the exact same
        // spelling counts as a duplicate.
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
        // QDir::System also lists special files, QDir::Name sorts entries by name, and names
        // beginning with a point are skipped below. Subfolders are reported as skipped rather than
        // walked.
        const QFileInfoList entries = folder.entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        // An unreadable folder is reported only when it also lists nothing. An empty, readable
        // folder silently contributes no files.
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
    // A null index, or a fingerprint the index does not know, leaves the statement unchanged.
    // Otherwise the recorded statement number is taken, and the index's unread sections are added
    // to those found missing. The list is then sorted by Section value, so it stays in one order
    // however it was built.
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
        // A statement the index does not know has recorded equal to 0. It is never merged with
        // another file.
        if (s.recorded != 0) {
            const auto earlier = fileOfStatement.constFind(s.recorded);
            if (earlier != fileOfStatement.cend()) {
                ReceivedStatement& other = statements[*earlier];
                // The later file wins only with strictly fewer missing sections, and on a tie the
                // earlier file stays. For example, an earlier file missing two sections and a
                // later one missing none gives a later file that takes over the same slot, and the
                // earlier file is reported as not counted.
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

// The official's own statement sorts first, then spouses, then children, and an unknown relation
// last.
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
    // For example, year N and key K give "N/K". This scopes a person or official key to one
    // reporting year.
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
    // A valid date becomes yyyyMMdd, so the text sorts in date order. A date that does not parse
    // falls back to its dateKey text.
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
    // Statements are ordered by year, then official, then person, and within one person by fill
    // date and then path. The statement in force for each person is therefore the last one of its
    // run. `index` takes no part in the order and only points back into `statements`.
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
        // insert overwrites the earlier value, so after the loop each person-year maps to the last
        // index in sorted order, which is the latest fill date.
        latest.insert(yearKey(s.year, s.personKey()), i);
        if (s.relation == Relation::Self)
            officialsWithOwn.insert(yearKey(s.year, s.officialKey()));
    }
    for (qsizetype i = 0; i < reg.statements.size(); ++i) {
        ReceivedStatement& s = reg.statements[i];
        const qsizetype inForce = latest.value(yearKey(s.year, s.personKey()));
        s.inForce = inForce == i;
        // A statement that is not in force records the fill date of the statement that replaced
        // it, for the register's "Действует" column.
        if (!s.inForce)
            s.replacedOn = reg.statements[inForce].fillDate;
        // A relative's statement is flagged when the same official has no own statement in that
        // year, whether or not that statement is in force. publishedExtract then leaves it out.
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

// Only rows with a non-empty name are counted, so blank rows left in a kind do not count as
// objects.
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
    // The value is rounded to kopecks before formatting. The second argument is true for an
    // official's own statement.
    const double value = std::round(incomeValue(declaration) * 100.0) / 100.0;
    return FormatMoney(formatDecimalComma(value), !declaration.title.aboutRelative);
}

bool incomeIsKnown(const Declaration& declaration)
{
    return amountsNotNumbers(declaration.income).isEmpty();
}

namespace {

ReportCell numberCell(double value, const QString& text)
{
    // Text, numeric value, row span 1, and not a row header. spanRows keeps the header flag when
    // it blanks covered cells.
    return { text, value, 1, false };
}

ReportCell dateCell(const QDate& date)
{
    // An invalid date still gives a text cell, but without a date value.
    ReportCell cell = ReportCell::of(dateText(date));
    if (date.isValid())
        cell.date = date;
    return cell;
}

ReportCell countCell(qsizetype count)
{
    return numberCell(double(count), QString::number(count));
}

// Gives the first cell of `column` in rows [first, first + count) the span of them all.
void spanRows(QList<ReportRow>& rows, qsizetype first, qsizetype count, qsizetype column)
{
    // A count below 2 leaves the rows as they are. With first 3 and count 2, row 3 gets span 2 and
    // row 4's cell becomes empty with span 0.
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
    // Rows of one official in one year are consecutive because of buildRegister's sort. Each time
    // the key changes, the finished block's year and official cells are merged. At i = 0 the count
    // is 0, so spanRows does nothing.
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
        // A section missing from the file shows kNotRead in its column rather than a zero count.
        const auto read = [&s](Section section) { return !s.missing.contains(section); };
        QStringList notes;
        if (s.officialHasNone)
            notes.append(u"нет справки самого служащего"_s);
        for (const QString& amount : amountsNotNumbers(s.declaration.income))
            notes.append(u"доход не число: "_s + amount);
        // An empty birth-date mask reduces to "..", and then no birth date is added after the
        // name.
        const QString birth = dateKey(t.birthDate) == u".."_s ? QString() : u", "_s + t.birthDate.trimmed();
        // The cells follow the fifteen columns above in order. The income cell has three cases:
        // not read, a number, or "не число" when an amount is not numeric.
        row.cells = {
            numberCell(s.year, QString::number(s.year)),
            { s.officialName() + birth, std::nullopt, 1, true },
            ReportCell::of(s.relation == Relation::Self ? u"сам служащий"_s : s.personName()),
            ReportCell::of(s.relation == Relation::Self ? QString()
                    : s.relation == Relation::Unknown   ? t.relation.trimmed()
                                                        : relationNoun(s.relation)),
            countCell(FormVariant(t).code()),
            dateCell(s.fillDate),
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
    // The last block has no following key change, so it is merged after the loop.
    spanRows(table.rows, blockFirst, reg.statements.size() - blockFirst, 0);
    spanRows(table.rows, blockFirst, reg.statements.size() - blockFirst, 1);
    return table;
}

// Finds the earliest place in the text where any pattern that applies to its kind matches, and
// cuts the text there. Trailing separators are then trimmed. For example, "Квартира, ул. Ленина"
// gives "Квартира", found as "адрес". Text with no match is returned whole with an empty found
// label.
PrivateText privateTextIn(const QString& text, FreeText kind)
{
    // Each pattern begins where what may not be published begins; the text is cut there.
    struct Pattern {
        QRegularExpression expression;
        QString found;
        bool inPosition;
        bool inVehicle;
    };
    // The patterns are compiled once, the first time the function runs, and are reused by every
    // later call.
    static const QList<Pattern> patterns = [] {
        const auto re = [](const QString& pattern) {
            return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        };
        // The look-behind requires a pattern to start at a word boundary, so "д." at the end of
        // "сад." is not taken for a house number.
        const QString before = u"(?<![\\p{L}\\p{N}])"_s;
        // Russian plates take the letters that look alike in both alphabets: А123ВС77, a 777 аа 799.
        const QString plateLetter = u"[АВЕКМНОРСТУХABEKMHOPCTYX]"_s;
        // The two flags say whether a pattern applies to a position and to a vehicle make. A
        // postal code is not looked for in a make. Real estate text is checked against every
        // pattern.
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
        // Only the first acceptable match of each pattern counts, since later matches start
        // further right. In a position such as "Управление по г. Москве, ул. …", the "г." match is
        // passed over and the "ул." match is taken.
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (kind == FreeText::Position && m.captured().startsWith(u"г"_s, Qt::CaseInsensitive)
                && pattern.found == u"адрес"_s)
                continue;
            // The earliest start across all patterns wins. On an equal start, the pattern listed
            // first keeps its label.
            if (m.capturedStart() < cut) {
                cut = m.capturedStart();
                found = pattern.found;
            }
            break;
        }
    }
    if (found.isEmpty())
        return { text, QString() };
    QString kept = text.left(cut);
    // Spaces and the characters in ",;:-–—/(№" are trimmed from the end. A cut at position 0
    // leaves an empty text, which callers replace with their own wording.
    while (!kept.isEmpty() && (kept.back().isSpace() || u",;:-–—/(№"_s.contains(kept.back())))
        kept.chop(1);
    return { kept, found };
}

namespace {

// The end of the reporting year: a child born 18 or more years before it is not a minor.
bool ofAgeAtYearEnd(const QString& birthDate, int year)
{
    const QDate birth = QDate::fromString(birthDate.trimmed(), u"dd.MM.yyyy"_s);
    // A date that does not parse gives false, so no warning is raised. Someone turning 18 exactly
    // on 31 December of the year counts as of age.
    return birth.isValid() && birth.addYears(18) <= QDate(year, 12, 31);
}

QString roundedMoney(double value, bool aboutSelf)
{
    return FormatMoney(formatDecimalComma(std::round(value * 100.0) / 100.0), aboutSelf);
}

// Places after the decimal comma of a number as typed: an area is shown as declared.
int decimalsOf(const QString& text)
{
    // Counts the digits after the comma in text already passed through areaText: "54,30" gives 2
    // and "54" gives 0.
    const qsizetype comma = text.indexOf(u',');
    return comma < 0 ? 0 : int(text.size() - comma - 1);
}

// Builds the published view of one statement at a time. person() and position() set m_statement
// before freeText and country use it to word problems, so those helpers work only within these two
// calls. Problems go straight into the caller's list.
class ExtractBuilder {
public:
    ExtractBuilder(
        const CountryNames& countries, const PublishOptions& options, QList<RegisterProblem>& problems)
        : m_countries(countries)
        , m_options(options)
        , m_problems(problems)
    { }

    PublishedPerson person(const ReceivedStatement& s, bool incomeKnown)
    {
        m_statement = &s;
        PublishedPerson p;
        const Declaration& d = s.declaration;
        const auto read = [&s](Section section) { return !s.missing.contains(section); };
        p.official = s.relation == Relation::Self;
        p.label = p.official ? s.officialName() : publishedRelation(s.relation);
        // The income is left empty when its section was not read or an amount is not a number.
        // publishedTables then shows kNotReceived.
        if (read(Section::Income) && incomeKnown) {
            p.income = roundedMoney(incomeValue(d), !d.title.aboutRelative);
            p.incomeValue = std::round(incomeValue(d) * 100.0) / 100.0;
        }
        if (read(Section::RealEstate)) {
            QList<PublishedObject> owned;
            // Rows are numbered across all kinds together, counting only named objects, so a
            // problem message can point at the object's place among them.
            int row = 0;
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
                    // The area is kept both as typed, with its comma, and as a number when it
                    // parses. The country is found from the address.
                    owned.append({ kind, areaText(object.area), numberOf(object.area),
                        country(object.address, Section::RealEstate, row, kind) });
                }
            }
            p.owned = owned;
        }
        if (read(Section::RealEstateInUse)) {
            QList<PublishedObject> used;
            int row = 0;
            // In this table, cell 0 is the kind, cell 3 the address and cell 4 the area.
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
        // Town names are not cut from a position. A position cut down to nothing is published
        // empty, since `instead` is empty here.
        return freeText(s.declaration.title.workPlace.trimmed(), FreeText::Position, std::nullopt, 0,
            u"должность"_s, QString());
    }

private:
    QString where(std::optional<Section> section, int row, const QString& field) const
    {
        // For a relative, the message names the relative, the relation and the official. A missing
        // section means the title page.
        const QString whose = m_statement->relation == Relation::Self
            ? m_statement->officialName()
            : u"%1 (%2 служащего %3)"_s.arg(
                m_statement->personName(), relationNoun(m_statement->relation), m_statement->officialName());
        if (!section)
            return u"справка %1, титульный лист, %2"_s.arg(whose, field);
        return u"справка %1, раздел %2, строка %3, %4"_s.arg(
            whose, sectionFacts(*section).number, QString::number(row), field);
    }

    QString freeText(const QString& text, FreeText kind, std::optional<Section> section, int row,
        const QString& field, const QString& instead)
    {
        const PrivateText checked = privateTextIn(text, kind);
        // There are three outcomes: text with nothing private is published as is; with allowText
        // it is published as written but reported; otherwise the cut text, or `instead` when
        // nothing is left, is published and reported.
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

    QString country(const QString& address, Section section, int row, const QString& kind)
    {
        const QString key = comparableText(address);
        // The caller's overrides are checked first, in order. A part that is empty in comparable
        // form is skipped, since it would be contained in every address.
        for (const auto& [part, country] : m_options.countries)
            if (!comparableText(part).isEmpty() && key.contains(comparableText(part)))
                return country;
        const CountryNames::Finding found = m_countries.find(address);
        if (!found.country.isEmpty())
            return found.country;
        const QString what = u"%1: страна объекта «%2» не определена по адресу «%3» (%4)"_s.arg(
            where(section, row, u"страна"_s), kind, address.simplified(), found.doubt);
        // With countryUnknownWarn, a placeholder is published and the problem only warns.
        // Otherwise the problem is marked as blocking and the country is left empty.
        if (m_options.countryUnknownWarn) {
            m_problems.append({ m_statement->path, what + u" — опубликовано «страна не указана»"_s, false });
            return u"страна не указана"_s;
        }
        // How to settle it is the caller's to say: the command line names its options, the window
        // asks.
        RegisterProblem problem { m_statement->path, what, false };
        problem.blocks = true;
        m_problems.append(problem);
        return QString();
    }

    const CountryNames& m_countries;
    const PublishOptions& m_options;
    QList<RegisterProblem>& m_problems;
    const ReceivedStatement* m_statement = nullptr;
};

} // namespace

QList<PublishedYear> publishedExtract(const StatementRegister& reg, const CountryNames& countries,
    QList<RegisterProblem>& problems, const PublishOptions& options)
{
    // A statement not read whole is never published as if it declared nothing; nor are the
    // relatives of an official whose own statement is left out for it.
    QSet<QString> officialsLeftOut;
    // When incomplete statements are not allowed, officials whose own in-force statement misses
    // sections are collected first, so that their relatives can be left out below.
    if (!options.includeIncomplete)
        for (const ReceivedStatement& s : reg.statements)
            if (s.inForce && s.relation == Relation::Self && !s.missing.isEmpty())
                officialsLeftOut.insert(yearKey(s.year, s.officialKey()));
    const auto sectionNumbers = [](const QList<Section>& sections) {
        QStringList numbers;
        for (Section section : sections)
            numbers.append(sectionFacts(section).number);
        return numbers.join(u", "_s);
    };
    ExtractBuilder builder(countries, options, problems);
    QList<PublishedYear> extract;
    QString block;
    // Years and officials are grouped by consecutive equality, which relies on the register being
    // sorted by year and then official. Only statements in force are published.
    for (const ReceivedStatement& s : reg.statements) {
        if (!s.inForce)
            continue;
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
            // A child who was already 18 at the end of the year is still published as a minor, but
            // a problem asks for the relation to be checked.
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
        // A change of year starts a new table group and resets the official block, so official
        // numbers restart at 1 for each year.
        if (extract.isEmpty() || extract.last().year != s.year) {
            extract.append({ s.year,
                u"Сведения о доходах, об имуществе и обязательствах имущественного характера "
                "за период с 1 января %1 г. по 31 декабря %1 г."_s.arg(s.year),
                {} });
            block.clear();
        }
        PublishedYear& year = extract.last();
        const QString key = s.officialKey();
        // A new official entry is opened when the key changes. The position is taken only from the
        // official's own statement, which sorts first in a block.
        if (key != block) {
            block = key;
            year.officials.append({ int(year.officials.size()) + 1, s.officialName(),
                s.relation == Relation::Self ? builder.position(s) : QString(), {} });
        }
        const bool incomeKnown = incomeIsKnown(s.declaration);
        if (!incomeKnown)
            problems.append({ s.path,
                u"доход %1 не опубликован, вместо него «сведения не получены»: суммы дохода в справке не "
                "числа"_s.arg(s.personName()),
                false, true });
        year.officials.last().persons.append(builder.person(s, incomeKnown));
    }
    return extract;
}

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
        table.columns = {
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
        for (const PublishedOfficial& official : year.officials) {
            const qsizetype blockFirst = table.rows.size();
            for (const PublishedPerson& p : official.persons) {
                // Each person takes as many lines as their longest list. Two owned objects,
                // nothing in use and three vehicles give 3 lines. A person with nothing listed
                // still gets one line.
                const qsizetype lines = qMax<qsizetype>(1,
                    qMax(p.owned.value_or(QList<PublishedObject>()).size(),
                        qMax(p.used.value_or(QList<PublishedObject>()).size(),
                            p.vehicles.value_or(QList<PublishedVehicle>()).size())));
                const qsizetype first = table.rows.size();
                for (qsizetype line = 0; line < lines; ++line) {
                    ReportRow row;
                    // Only the first line of an official's block is marked as a block start.
                    row.blockStart = table.rows.size() == blockFirst;
                    row.block = official.name;
                    row.cells.resize(table.columns.size());
                    if (line == 0) {
                        row.cells[0] = numberCell(official.number, QString::number(official.number));
                        row.cells[1] = { p.label, std::nullopt, 1, true };
                        row.cells[2] = ReportCell::of(p.official ? official.position : QString());
                        row.cells[3]
                            = p.income ? numberCell(*p.incomeValue, *p.income) : ReportCell::of(kNotReceived);
                    }
                    // A list that is absent means the section was not read, so the first line
                    // shows kNotReceived. An empty list shows "нет" on the first line. Otherwise
                    // one object goes on each line, with kind, area and country in three adjacent
                    // columns.
                    const auto object = [&](const std::optional<QList<PublishedObject>>& list, int column) {
                        if (!list) {
                            if (line == 0)
                                row.cells[column] = ReportCell::of(kNotReceived);
                        } else if (line < list->size()) {
                            const PublishedObject& o = list->at(line);
                            row.cells[column] = ReportCell::of(o.kind);
                            ReportCell area
                                = o.areaValue ? numberCell(*o.areaValue, o.area) : ReportCell::of(o.area);
                            // The area shows as many decimals as were typed, whether or not it
                            // parsed as a number.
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
            // The number and position cells span the official's whole block, across all their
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
    return publishedTables(publishedExtract(reg, countries, problems, options));
}

QByteArray publishedJson(const QList<PublishedYear>& extract, const QString& title)
{
    // null marks a section that was not read, while an empty array means nothing was declared.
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
                // The official's own data goes directly into the official entry. Each relative
                // becomes an object in "relatives", labelled with its relation.
                if (p.official) {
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
    return QJsonDocument(QJsonObject { { u"title"_s, title }, { u"years"_s, years } })
        .toJson(QJsonDocument::Indented);
}

namespace {

// `key` matches the same item between two years; `description` is what is shown when the item
// changed.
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
        // An account with five or more digits in cell 1 is known by those digits alone. Otherwise
        // it is known by cells 0 and 3.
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
    const QString relation
        = s.relation == Relation::Unknown ? s.declaration.title.relation.trimmed() : relationNoun(s.relation);
    return relation + u' ' + s.personName();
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
    // A section counts as not read if it is missing from either statement. It is then left out on
    // both sides.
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
    // This counts the keys as a multiset. If the older statement has two items with one key and
    // the newer has one, nothing appears and exactly one is gone.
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
        // personKey has no year, so each person keeps the in-force statement with the highest
        // year. The year reached first is kept on a tie. `order` keeps each person's first
        // appearance.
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
    // People in the newer register come first, in its order, followed by people found only in the
    // older one.
    for (const QString& key : newOrder) {
        const ReceivedStatement* n = newPeople.value(key);
        if (const ReceivedStatement* o = oldPeople.value(key)) {
            result.append(compareStatements(*o, *n));
        } else {
            // A comparison with no older statement has an empty oldPath. comparisonText and
            // comparisonTable read that as no statement for the previous year.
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

// Money to the kopeck: a difference of two sums carries the binary noise of both.
double kopecks(double value)
{
    return std::round(value * 100.0) / 100.0;
}

QString money(double value)
{
    // The sign is dropped here, and signedMoney adds its own. The second argument is always true.
    return FormatMoney(formatDecimalComma(std::abs(kopecks(value))), true);
}

QString signedMoney(double value)
{
    const double rounded = kopecks(value);
    // The sign is taken after rounding, so −0.004 shows unsigned, and a negative difference uses
    // the minus sign "−".
    return (rounded < 0 ? u"−"_s : rounded > 0 ? u"+"_s : QString()) + money(rounded);
}

std::optional<double> percent(const StatementComparison& c)
{
    // With no old income there is no percentage. 100000 rising to 110000 gives 10.0, shown as
    // "+10,0 %".
    if (c.oldIncome == 0)
        return std::nullopt;
    return (c.newIncome - c.oldIncome) / c.oldIncome * 100.0;
}

QString percentText(double value)
{
    QString text = QString::number(std::abs(value), 'f', 1);
    text.replace(u'.', u',');
    // Values between −0.05 and 0.05 print as "0,0" and get no sign.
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
            // A person found only in the older register is reported as having no statement for the
            // year after oldYear.
            out += u": справка за %1 год, за %2 год справки нет (%3)\n"_s.arg(c.oldYear)
                       .arg(c.oldYear + 1)
                       .arg(c.oldPath);
            continue;
        }
        out += u": %1 → %2 год\n"_s.arg(c.oldYear).arg(c.newYear);
        // The income line is written only when c.incomeKnown() holds. Property changes are listed
        // either way.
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
        // Two closing lines tell apart "nothing changed at all" and "nothing changed in the
        // sections that were read".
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
    // Each comparison forms one block: an income row, then one row per unread section other than
    // income, then one row per change. The first three columns span the whole block.
    for (const StatementComparison& c : comparisons) {
        const QString years = c.oldPath.isEmpty() ? u"только %1"_s.arg(c.newYear)
            : c.newPath.isEmpty()                 ? u"только %1"_s.arg(c.oldYear)
                                                  : u"%1 → %2"_s.arg(c.oldYear).arg(c.newYear);
        ReportRow income;
        income.blockStart = true;
        income.cells = { ReportCell { c.official, std::nullopt, 1, true }, ReportCell::of(c.person),
            ReportCell::of(years), ReportCell::of(u"1"_s), ReportCell::of(u"доход"_s),
            ReportCell::of(QString()),
            c.oldPath.isEmpty() ? ReportCell::of(QString())
                                : numberCell(kopecks(c.oldIncome), money(c.oldIncome)),
            c.newPath.isEmpty() ? ReportCell::of(QString())
                                : numberCell(kopecks(c.newIncome), money(c.newIncome)),
            ReportCell::of(QString()), ReportCell::of(QString()) };
        // When the income is not known, the income row shows kNotRead and its amounts are cleared.
        if (!c.incomeKnown()) {
            income.cells[4] = ReportCell::of(kNotRead);
            income.cells[6] = ReportCell::of(QString());
            income.cells[7] = ReportCell::of(QString());
        } else if (!c.oldPath.isEmpty() && !c.newPath.isEmpty()) {
            const double diff = c.newIncome - c.oldIncome;
            income.cells[8] = numberCell(kopecks(diff), signedMoney(diff));
            if (const std::optional<double> p = percent(c))
                income.cells[9] = numberCell(std::round(*p * 10.0) / 10.0, percentText(*p));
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
        // The three identity cells of the first row take the block's height, and the cells below
        // them get span 0.
        for (int column : { 0, 1, 2 }) {
            table.rows[first].cells[column].rowSpan = int(count);
            for (qsizetype r = first + 1; r < first + count; ++r)
                table.rows[r].cells[column].rowSpan = 0;
        }
    }
    return table;
}

} // namespace quillet

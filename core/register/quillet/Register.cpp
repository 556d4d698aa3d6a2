/*
 * Builds the office's register of received statements from declaration files and folders, and lays
 * it out as a report table. statementFiles lists each file once, keyed by device and inode.
 * readStatements reads each file with readReceivedStatement, applies the reading index, and keeps
 * one file for each statement the office's register knows. buildRegister sorts the statements and
 * works out which one is in force, which relatives lack the official's own statement, which
 * officials are namesakes and which amounts are not numbers. registerTable turns the result into
 * rows with a block per official and year; one problem list is passed through every stage and ends
 * in the register.
 */
#include "quillet/Register.h"
#include "quillet/RegisterDetail.h"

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

using namespace detail;

namespace {

QString comparable(const QString& text)
{
    return comparableText(text);
}

// A birth date as the key of a person: the digits and points, the mask's blanks dropped.
QString dateKey(const QString& date)
{
    QString key = date;
    // Dropping the mask's blanks and underscores turns "01.02.1980" into itself, but an untouched
    // mask "__.__.____" into "..", which registerTable reads as no birth date.
    key.remove(u' ');
    key.remove(u'_');
    return key;
}

// Each part is trimmed and simplified() folds the double blank an empty part leaves: "Иванов",
// "Иван", "" gives "Иванов Иван".
QString fullName(const QString& surname, const QString& firstName, const QString& patronymic)
{
    return QStringList { surname.trimmed(), firstName.trimmed(), patronymic.trimmed() }
        .join(u' ')
        .simplified();
}

// True when the file's line for the section holds a body that opens with "{" and the section's
// record tag; receivedStatement uses it to find the sections the file lacks.
bool hasBody(const QString& line, Section section)
{
    return separateLine(line).body.startsWith(u'{' + sectionFacts(section).recordTag);
}

// An invalid date gives an empty string.
QString dateText(const QDate& date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

} // namespace

QString comparableText(const QString& text)
{
    // ё is replaced after toLower, so only the small letter needs replacing: "Артём" and "АРТЕМ"
    // both become "артем".
    QString key = text.toLower().simplified();
    key.replace(u'ё', u'е');
    return key;
}

Relation relationOf(const TitlePage& title)
{
    // The official's own statement; the relation text is not looked at.
    if (!title.aboutRelative)
        return Relation::Self;
    const QString r = comparable(title.relation);
    // Exact matches after comparableText. The wife's forms are tested first, so "супруга" below is
    // read only as the husband's genitive.
    if (r == u"супруги"_s || r == u"супруга (жены)"_s || r == u"жены"_s)
        return Relation::Wife;
    if (r == u"супруга"_s || r == u"мужа"_s)
        return Relation::Husband;
    // Substring tests, so any case form containing the stem matches.
    if (r.contains(u"дочер"_s))
        return Relation::Daughter;
    if (r.contains(u"сына"_s))
        return Relation::Son;
    // registerTable then shows the relation text as written.
    return Relation::Unknown;
}

namespace {

// A relative as the published extract names them, and in the nominative of a list or a message.
struct RelationWords {
    QString published;
    QString noun;
};

// Self and Unknown give two empty strings.
RelationWords relationWords(Relation relation)
{
    switch (relation) {
    case Relation::Wife:
        return { u"Супруга"_s, u"супруга"_s };
    case Relation::Husband:
        return { u"Супруг"_s, u"супруг"_s };
    case Relation::Daughter:
        return { u"Несовершеннолетний ребенок"_s, u"несовершеннолетняя дочь"_s };
    case Relation::Son:
        return { u"Несовершеннолетний ребенок"_s, u"несовершеннолетний сын"_s };
    case Relation::Self:
    case Relation::Unknown:
        break;
    }
    return {};
}

} // namespace

QString publishedRelation(Relation relation)
{
    return relationWords(relation).published;
}

// Lines are compared whole after line breaks become blanks. The same text for the same path is
// kept once, at the place it first appeared; the same text for another path is kept.
QStringList problemLines(const QList<RegisterProblem>& problems, ProblemPath path)
{
    QStringList lines;
    QSet<QString> told;
    for (const RegisterProblem& p : problems) {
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
    return relationWords(relation).noun;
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
    // Example: "иванов иван иванович|01.02.1980"; names compare without regard to case, ё or
    // blanks, and the date without the mask's blanks.
    return comparable(fullName(t.surname, t.firstName, t.patronymic)) + u'|' + dateKey(t.birthDate);
}

QString ReceivedStatement::personKey() const
{
    const TitlePage& t = declaration.title;
    // The own statement's key ends at "#", while a relative's key goes on after it, so the two
    // never collide.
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
    // Differing person blocks mean a damaged file; any other read failure means there is no
    // statement data.
    if (!read.ok())
        return Error { read.error().outcome == ReadOutcome::PersonBlocksDiffer
                ? u"файл повреждён: "_s + kIntegrityMessage
                : u"в файле нет данных справки"_s,
            path };
    ReceivedStatement s;
    s.path = path;
    mergeRecord(read.value(), s.declaration);
    const TitlePage& t = s.declaration.title;
    // A section's value is the index of its line; lines.value gives an empty string past the end,
    // so a short file marks the remaining sections missing.
    for (Section section : kAllSections)
        if (!hasBody(lines.value(int(section)), section))
            s.missing.append(section);
    if (t.surname.trimmed().isEmpty() || t.firstName.trimmed().isEmpty())
        return Error { u"не указаны фамилия и имя служащего"_s, path };
    // A fill date that does not parse rejects the whole file, because the reporting year comes
    // from it.
    s.fillDate = QDate::fromString(t.fillDate.trimmed(), u"dd.MM.yyyy"_s);
    if (!s.fillDate.isValid())
        return Error { u"не читается дата заполнения справки «%1»"_s.arg(t.fillDate), path };
    // Filled on 15.03.2024 gives reporting year 2023.
    s.year = s.fillDate.year() - 1;
    s.relation = relationOf(t);
    // A relative's statement needs the relative's surname and first name, or personKey could not
    // tell relatives apart.
    if (s.relation != Relation::Self
        && (t.relativeSurname.trimmed().isEmpty() || t.relativeFirstName.trimmed().isEmpty()))
        return Error { u"справка о члене семьи без его фамилии и имени"_s, path };
    return s;
}

Result<ReceivedStatement> readReceivedStatement(const QString& path)
{
    // Errors from reading are passed on as they are; the fingerprint is taken from the raw bytes,
    // so two paths with equal content get equal fingerprints.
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
        // When stat fails, the path itself is the key: the file still goes through and its read
        // error is reported later.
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
        // Anything that is not a directory, including a path that does not exist, goes to the file
        // list.
        if (!info.isDir()) {
            // A file that is missing or cannot be read is told when it is read.
            add(given);
            continue;
        }
        const QDir folder(given);
        const QFileInfoList entries = folder.entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        // Only an empty listing of an unreadable folder is reported; a readable empty folder adds
        // nothing and is not a problem.
        if (entries.isEmpty() && !folder.isReadable())
            problems.append({ given, u"папка не читается"_s, true });
        for (const QFileInfo& entry : entries) {
            // Hidden entries are passed over with no problem recorded.
            if (entry.fileName().startsWith(u'.'))
                continue;
            // Subfolders are not searched; each one is reported as skipped.
            if (entry.isDir())
                problems.append(
                    { entry.filePath(), u"вложенная папка не просматривается; укажите её отдельно"_s, true });
            else
                add(entry.filePath());
        }
    }
    return files;
}

void applyReadingIndex(ReceivedStatement& s, const ReadingIndex* index)
{
    // With no index, or a fingerprint the index does not know, the statement stays as read.
    const std::optional<ReadingIndex::Entry> known = index ? index->lookup(s.fingerprint) : std::nullopt;
    if (!known)
        return;
    s.recorded = known->statement;
    // The union of the sections absent from the file and those the register recorded as not read.
    for (Section section : known->notRead)
        if (!s.missing.contains(section))
            s.missing.append(section);
    // Sorted by section value, so registerTable lists section numbers in order.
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
        // Zero means the index does not know the file; such files are never grouped with others.
        if (s.recorded != 0) {
            const auto earlier = fileOfStatement.constFind(s.recorded);
            if (earlier != fileOfStatement.cend()) {
                ReceivedStatement& other = statements[*earlier];
                // Only strictly fewer missing sections wins; on a tie the file met first stays.
                // The other file is reported without the skipped flag, because the statement
                // itself is still in the register.
                const bool better = s.missing.size() < other.missing.size();
                problems.append({ better ? other.path : s.path,
                    u"не учтён: это прежнее считывание той же справки, в файле %1 её разделов считано "
                    "больше"_s.arg(better ? s.path : other.path),
                    false });
                // Replaced in place, so the position stored in fileOfStatement stays valid.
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

// Unknown relations sort after the children.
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
    // A readable date becomes yyyyMMdd, so string order is date order: "01.02.1980" gives
    // "19800201". An unreadable one falls back to its dateKey form.
    auto sortableDate = [](const QString& date) {
        const QDate d = QDate::fromString(date.trimmed(), u"dd.MM.yyyy"_s);
        return d.isValid() ? d.toString(u"yyyyMMdd"_s) : dateKey(date);
    };
    QList<Order> order;
    order.reserve(statements.size());
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const ReceivedStatement& s = statements[i];
        const TitlePage& t = s.declaration.title;
        // The relative's key is empty for the own statement; personOrder already places the own
        // statement before its relatives.
        order.append({ s.year, comparable(s.officialName()) + u'|' + sortableDate(t.birthDate),
            personOrder(s.relation),
            s.relation == Relation::Self
                ? QString()
                : sortableDate(t.relativeBirthDate) + u'|' + comparable(s.personName()),
            s.fillDate, s.path, i });
    }
    // The original index is not part of the key: statements equal in every field, down to the
    // path, may come out in either order.
    std::sort(order.begin(), order.end(), [](const Order& a, const Order& b) {
        return std::tie(a.year, a.official, a.person, a.relative, a.fillDate, a.path)
            < std::tie(b.year, b.official, b.person, b.relative, b.fillDate, b.path);
    });
    StatementRegister reg;
    reg.statements.reserve(statements.size());
    // Each index appears once in `order`, so each statement is moved out once.
    for (const Order& o : order)
        reg.statements.append(std::move(statements[o.index]));

    // The statement in force for a person and year is the one filled in last; of two filled in
    // on the same day, the one whose file comes last. They follow one another in the order above.
    QHash<QString, qsizetype> latest;
    QSet<QString> officialsWithOwn;
    // QHash::insert overwrites, so after the loop each person and year maps to its last position,
    // which is the latest fill date and, on the same day, the greatest path.
    for (qsizetype i = 0; i < reg.statements.size(); ++i) {
        const ReceivedStatement& s = reg.statements[i];
        latest.insert(yearKey(s.year, s.personKey()), i);
        if (s.relation == Relation::Self)
            officialsWithOwn.insert(yearKey(s.year, s.officialKey()));
    }
    for (qsizetype i = 0; i < reg.statements.size(); ++i) {
        ReceivedStatement& s = reg.statements[i];
        // Every statement's key was inserted above, so the lookup always finds a position.
        const qsizetype inForce = latest.value(yearKey(s.year, s.personKey()));
        s.inForce = inForce == i;
        if (!s.inForce)
            s.replacedOn = reg.statements[inForce].fillDate;
        // The problem is recorded once for each relative's statement, naming its own file.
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
    // Birth dates are collected by name across all years, not within one year.
    for (const ReceivedStatement& s : std::as_const(reg.statements))
        birthDates[comparable(s.officialName())].insert(dateKey(s.declaration.title.birthDate));
    for (const ReceivedStatement& s : std::as_const(reg.statements)) {
        const QSet<QString>& dates = birthDates.value(comparable(s.officialName()));
        // Every file of every namesake gets its own problem line; the lines differ by path, so
        // problemLines keeps them all.
        if (dates.size() < 2)
            continue;
        // Sorted so the message lists the dates in the same order every time.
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

// A row counts only when its name is filled in, so blank rows are not counted.
qsizetype realEstateCount(const Declaration& declaration)
{
    qsizetype count = 0;
    for (const auto& kind : declaration.realEstate.kinds)
        for (const RealEstateRow& row : kind)
            count += row.name.isEmpty() ? 0 : 1;
    return count;
}

// A row counts only when its make is filled in.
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
    return totalIncome(declaration.income);
}

QString incomeText(const Declaration& declaration)
{
    // The total is rounded to two decimals before it is formatted.
    const double value = std::round(incomeValue(declaration) * 100.0) / 100.0;
    return formatMoney(formatDecimalComma(value), !declaration.title.aboutRelative);
}

bool incomeIsKnown(const Declaration& declaration)
{
    return amountsNotNumbers(declaration.income).isEmpty();
}

namespace detail {

// An area or an amount as a number: "54.3", "54,3" and "54" read; anything else does not.
std::optional<double> numberOf(const QString& text)
{
    // Points become commas, so parseDecimalComma reads both: "54.3" becomes "54,3".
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

// Example: 2023 and an official key give "2023/иванов иван иванович|01.02.1980".
QString yearKey(int year, const QString& key)
{
    return QString::number(year) + u'/' + key;
}

ReportCell numberCell(double value, const QString& text)
{
    // Spans one row and is not a row heading.
    return { text, value, 1, false };
}

ReportCell dateCell(const QDate& date)
{
    // An invalid date leaves the text empty and the cell's date unset.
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
    // With fewer than two rows there is nothing to span. The covered cells get rowSpan 0, which
    // the HTML writer skips and the CSV writer fills from the spanning cell; they keep the first
    // cell's rowHeader flag.
    if (count < 2)
        return;
    rows[first].cells[column].rowSpan = int(count);
    for (qsizetype r = first + 1; r < first + count; ++r)
        rows[r].cells[column] = { QString(), std::nullopt, 0, rows[first].cells[column].rowHeader };
}

} // namespace detail

ReportTable registerTable(const StatementRegister& reg)
{
    ReportTable table;
    table.caption
        = u"Реестр принятых справок о доходах, об имуществе и обязательствах имущественного характера"_s;
    table.sheetName = u"Реестр"_s;
    table.columns = {
        { u"Отчётный год"_s, {}, false, 0 },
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
    // The block being built: its first row and its year-and-official key.
    qsizetype blockFirst = 0;
    QString block;
    for (qsizetype i = 0; i < reg.statements.size(); ++i) {
        const ReceivedStatement& s = reg.statements[i];
        const TitlePage& t = s.declaration.title;
        const QString key = yearKey(s.year, s.officialKey());
        ReportRow row;
        // The first row always starts a block: `block` starts empty and a yearKey is never empty.
        row.blockStart = key != block;
        if (row.blockStart) {
            // Closes the block before this row, so its year and official cells span it; on the
            // first row the count is zero and nothing happens.
            spanRows(table.rows, blockFirst, i - blockFirst, 0);
            spanRows(table.rows, blockFirst, i - blockFirst, 1);
            blockFirst = i;
            block = key;
        }
        QStringList missing;
        for (Section section : s.missing)
            missing.append(sectionFacts(section).number);
        // A section counts as read unless it is listed in `missing`.
        const auto read = [&s](Section section) { return !s.missing.contains(section); };
        QStringList notes;
        if (s.officialHasNone)
            notes.append(u"нет справки самого служащего"_s);
        for (const QString& amount : amountsNotNumbers(s.declaration.income))
            notes.append(u"доход не число: "_s + amount);
        // ".." is what an empty or untouched birth date leaves after dateKey; in that case no date
        // follows the name.
        const QString birth = dateKey(t.birthDate) == u".."_s ? QString() : u", "_s + t.birthDate.trimmed();
        // These fifteen cells follow the columns above in order; a section that was not read shows
        // kNotRead rather than a zero count.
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
    // Closes the last block; when there are no statements the count is zero and nothing is done.
    spanRows(table.rows, blockFirst, reg.statements.size() - blockFirst, 0);
    spanRows(table.rows, blockFirst, reg.statements.size() - blockFirst, 1);
    return table;
}
} // namespace quillet

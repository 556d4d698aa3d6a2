/*
 * Carries the office's register operations between files or folders and the register database: the
 * register view with publication deadlines, the website extract, the year-to-year comparison,
 * recording new declaration files and loading a staff list. The reading operations go through
 * openForReading. When no SQLite register file exists yet, it succeeds with no database at all,
 * and the reading helpers are then handed a null register. The writing operations use
 * RegisterDatabase::open, which makes the register if needed. A database error from the register's
 * calls is returned as the Result's error and ends the operation there.
 */
#include "quillet/office/OfficeRegister.h"

#include "quillet/DeclarationFile.h"
#include "quillet/Files.h"
#include "quillet/WorkbookRows.h"
#include "quillet/WorkingDays.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quillet::office {

Result<RegisterView> registerView(const RegisterLocation& location, const QStringList& filesOrFolders,
    const QList<HandIn>& only, const QString& calendarFile)
{
    // A register not made yet knows nothing: the files are taken as they say.
    Result<std::unique_ptr<RegisterDatabase>> opened = openForReading(location);
    if (!opened.ok())
        return opened.error();
    // reg is null when there is no register yet; every later use below is either guarded by a
    // check on it or reached only through data filled when it exists.
    std::unique_ptr<RegisterDatabase> reg = std::move(opened).value();
    QList<int> staffYears;
    // staffYears stays empty without a register, so the staff loop further down only dereferences
    // reg when it exists.
    if (reg) {
        const Result<QList<int>> years = reg->staffYears();
        if (!years.ok())
            return years.error();
        staffYears = years.value();
    }
    QList<RegisterProblem> problems;
    QList<ReceivedStatement> received = readStatements(filesOrFolders, reg.get(), problems);
    if (reg) {
        // The register is the record: a statement it holds stands in it whether or not its file is
        // among those given (read and not saved yet, or saved elsewhere).
        const Result<QList<ReceivedStatement>> recorded = reg->receivedStatements(problems);
        if (!recorded.ok())
            return recorded.error();
        // A nonzero recorded id ties a statement read from a file to its register row. Register
        // statements whose id already came through a file are skipped, so none is listed twice.
        QSet<qint64> given;
        for (const ReceivedStatement& s : std::as_const(received))
            if (s.recorded != 0)
                given.insert(s.recorded);
        for (const ReceivedStatement& s : recorded.value())
            if (!given.contains(s.recorded))
                received.append(s);
    }
    const StatementRegister statements = buildRegister(std::move(received), std::move(problems));
    RegisterView view;
    view.problems = statements.problems;
    view.anythingSkipped = statements.anythingSkipped();
    QStringList calendarProblems;
    // Calendar problems do not stop the view. They are appended after the register's problems,
    // with no file name and the flag false.
    const WorkingCalendar calendar = WorkingCalendar::load(calendarFile, calendarProblems);
    for (const QString& problem : calendarProblems)
        view.problems.append({ QString(), problem, false });
    // The statements' table is shown only when no only filter is given and there is at least one
    // statement. Its caption lists one deadline per distinct year, ascending: statements from two
    // years give two deadlines, the earlier year first.
    if (only.isEmpty() && !statements.statements.isEmpty()) {
        ReportTable table = registerTable(statements);
        QSet<int> years;
        for (const ReceivedStatement& s : statements.statements)
            years.insert(s.year);
        QList<int> sorted(years.begin(), years.end());
        std::sort(sorted.begin(), sorted.end());
        QStringList deadlines;
        for (int year : sorted)
            deadlines.append(u"за %1 год — %2"_s.arg(year).arg(
                publicationDeadline(year, calendar).toString(u"dd.MM.yyyy"_s)));
        table.caption += u" (срок публикации на сайте "_s + deadlines.join(u", "_s) + u')';
        view.tables.append(table);
    }
    // One staff table per year that has a staff list, in the ascending order staffYears returns,
    // each with that year's deadline from the same calendar.
    for (int year : std::as_const(staffYears)) {
        const Result<QList<StaffMember>> staff = reg->staff(year);
        if (!staff.ok())
            return staff.error();
        view.tables.append(staffTable(staffStates(statements, staff.value(), year, view.problems), year,
            publicationDeadline(year, calendar), only));
    }
    return view;
}

// A missing SQLite file gives a successful result holding a null pointer. An opened register has
// its whole file index loaded at once, so fingerprint lookups made while reading answer from
// memory.
Result<std::unique_ptr<RegisterDatabase>> openForReading(const RegisterLocation& location)
{
    Result<std::unique_ptr<RegisterDatabase>> opened = RegisterDatabase::openIfThere(location);
    if (opened.ok() && opened.value())
        if (const Result<void> loaded = opened.value()->loadFiles(); !loaded.ok())
            return loaded.error();
    return opened;
}

Result<QList<ReportTable>> publishedView(const RegisterLocation& location, const QStringList& filesOrFolders,
    const CountryNames& countries, const PublishOptions& options, QList<RegisterProblem>& problems)
{
    const Result<std::unique_ptr<RegisterDatabase>> reg = openForReading(location);
    if (!reg.ok())
        return reg.error();
    // reg.value() may be null here; it is passed on as a null register.
    const StatementRegister statements = readRegister(filesOrFolders, reg.value().get());
    problems += statements.problems;
    return publishedTables(statements, countries, problems, options);
}

Result<QList<StatementComparison>> comparisonView(const RegisterLocation& location, const QString& lastYear,
    const QStringList& thisYear, QList<RegisterProblem>& problems)
{
    const Result<std::unique_ptr<RegisterDatabase>> reg = openForReading(location);
    if (!reg.ok())
        return reg.error();
    // Last year's statements come from the single path given and this year's from any number of
    // files or folders, both checked against the same register.
    const StatementRegister older = readRegister({ lastYear }, reg.value().get());
    const StatementRegister newer = readRegister(thisYear, reg.value().get());
    problems += older.problems;
    problems += newer.problems;
    return compareRegisters(older, newer);
}

Result<int> recordFiles(
    const RegisterLocation& location, const QStringList& filesOrFolders, QList<RegisterProblem>& problems)
{
    // Unlike the reading operations, open makes the register when it is not there yet.
    Result<std::unique_ptr<RegisterDatabase>> opened = RegisterDatabase::open(location);
    if (!opened.ok())
        return opened.error();
    RegisterDatabase& reg = *opened.value();
    // With the index loaded, lookup answers from memory, including for fingerprints it does not
    // hold.
    if (const Result<void> loaded = reg.loadFiles(); !loaded.ok())
        return loaded.error();
    int recorded = 0;
    for (const QString& file : statementFiles(filesOrFolders, problems)) {
        // A file that cannot be read within the declaration file limit is reported in problems and
        // skipped; the run goes on.
        const Result<QByteArray> content = readBoundedFile(file, kDeclarationFileLimit);
        if (!content.ok()) {
            problems.append({ file, content.error().message, true });
            continue;
        }
        // A file whose exact content fingerprint is already noted is passed over without being
        // decoded or parsed.
        if (reg.lookup(contentFingerprint(content.value())))
            continue; // known already
        const QStringList lines = decodeDeclarationFile(content.value());
        const Result<ReceivedStatement> statement = receivedStatement(file, lines);
        if (!statement.ok()) {
            problems.append({ file, statement.error().message, true });
            continue;
        }
        StatementReading reading;
        // Only the sections the statement did not lack get their line, taken by section index.
        // QStringList::value gives an empty string past the end, and record treats an empty line
        // as a section not read.
        for (Section section : kAllSections)
            if (!statement.value().missing.contains(section))
                reading.lines[size_t(section)] = lines.value(int(section));
        reading.source = u"файл справки %1"_s.arg(QFileInfo(file).fileName());
        // record commits its own transaction, so statements recorded before a later failure stay
        // in the register. A database error here ends the whole run.
        const Result<RecordOutcome> outcome = reg.record(reading);
        if (!outcome.ok())
            return outcome.error();
        // The file is noted against the statement it was merged into or created as, so a later run
        // finds its fingerprint and skips it.
        if (const Result<void> noted = reg.noteFile(outcome.value().statement, content.value(), file);
            !noted.ok())
            return noted.error();
        // Each recorded file counts, whether record found its statement new, the same, completed
        // or a correction.
        ++recorded;
    }
    return recorded;
}

Result<int> loadStaffList(
    const RegisterLocation& location, int year, const QString& file, QStringList& problems)
{
    // Failures before the register is touched are wrapped with the file's name, while errors from
    // the register itself are returned unchanged.
    const auto unread = [&](const QString& reason) {
        return Error { u"Список сотрудников «%1» не прочитан: %2"_s.arg(file, reason), file };
    };
    const Result<QByteArray> content = readBoundedFile(file, kDeclarationFileLimit);
    if (!content.ok())
        return unread(content.error().message);
    QList<QStringList> rows;
    // Only the .xlsx extension, in any letter case, selects the workbook reader; anything else is
    // read as CSV.
    if (file.endsWith(u".xlsx"_s, Qt::CaseInsensitive)) {
        const Result<QList<QStringList>> sheet = workbookRows(content.value());
        if (!sheet.ok())
            return unread(sheet.error().message);
        rows = sheet.value();
    } else {
        rows = csvRows(content.value());
    }
    const Result<QList<StaffMember>> staff = staffFromRows(rows, problems);
    if (!staff.ok())
        return unread(staff.error().message);
    // The register is opened, and made if needed, only after the list has parsed, so an unreadable
    // list leaves it untouched.
    Result<std::unique_ptr<RegisterDatabase>> reg = RegisterDatabase::open(location);
    if (!reg.ok())
        return reg.error();
    // The year's list is replaced as a whole. An empty list clears that year, which then drops out
    // of staffYears.
    if (const Result<void> saved = reg.value()->replaceStaff(year, staff.value()); !saved.ok())
        return saved.error();
    return int(staff.value().size());
}

} // namespace quillet::office

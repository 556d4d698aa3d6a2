// The workbook module: the office's report files and its register, which the window loads the
// first time the office opens them, and with them libxlsxwriter and Qt's database drivers.

#include "quillet/ReportXlsx.h"
#include "quillet/app/Modules.h"
#include "quillet/office/OfficeRegister.h"

namespace {

using namespace quillet;
using namespace Qt::StringLiterals;

// Each of these entry points first turns the location text into a register location, and a
// location it cannot parse returns the parse error unchanged. The register view's problems are
// added to the caller's list, not put in place of it.
Result<QList<ReportTable>> registerTables(const QString& location, const QStringList& filesOrFolders,
    const QList<HandIn>& only, const QString& calendarFile, QList<RegisterProblem>& problems)
{
    const Result<office::RegisterLocation> where = office::parseRegisterLocation(location);
    if (!where.ok())
        return where.error();
    Result<office::RegisterView> view
        = office::registerView(where.value(), filesOrFolders, only, calendarFile);
    if (!view.ok())
        return view.error();
    // Appended, so problems gathered by earlier calls stay in the list.
    problems += view.value().problems;
    return view.value().tables;
}

Result<int> loadStaffList(const QString& location, int year, const QString& file, QStringList& problems)
{
    const Result<office::RegisterLocation> where = office::parseRegisterLocation(location);
    if (!where.ok())
        return where.error();
    // Whatever the register's loadStaffList gives, success or error, is passed back as it is.
    return office::loadStaffList(where.value(), year, file, problems);
}

Result<QList<ReportTable>> publishedTables(const QString& location, const QStringList& filesOrFolders,
    const PublishOptions& options, QList<RegisterProblem>& problems)
{
    const Result<office::RegisterLocation> where = office::parseRegisterLocation(location);
    if (!where.ok())
        return where.error();
    // The installed country names are needed; without them the call fails before the register is
    // read.
    const Result<CountryNames>& countries = CountryNames::installed();
    if (!countries.ok())
        return countries.error();
    return office::publishedView(where.value(), filesOrFolders, countries.value(), options, problems);
}

Result<ReportTable> comparisonTable(const QString& location, const QString& lastYear,
    const QStringList& thisYear, QList<RegisterProblem>& problems)
{
    const Result<office::RegisterLocation> where = office::parseRegisterLocation(location);
    if (!where.ok())
        return where.error();
    const Result<QList<StatementComparison>> comparisons
        = office::comparisonView(where.value(), lastYear, thisYear, problems);
    if (!comparisons.ok())
        return comparisons.error();
    // No statement read becomes an error rather than an empty table.
    if (comparisons.value().isEmpty())
        return Error { u"Ни одной справки не прочитано."_s, QString() };
    return quillet::comparisonTable(comparisons.value());
}

Result<void> recordReading(const QString& location, const QStringList& lines, const QString& source)
{
    const Result<office::RegisterLocation> where = office::parseRegisterLocation(location);
    if (!where.ok())
        return where.error();
    // open is used here, while noteSavedReading uses openIfThere, which can give no register at
    // all.
    Result<std::unique_ptr<office::RegisterDatabase>> reg = office::RegisterDatabase::open(where.value());
    if (!reg.ok())
        return reg.error();
    office::StatementReading reading;
    // At most kSectionCount lines are kept; extra lines are dropped, and sections with no line
    // stay empty.
    for (qsizetype i = 0; i < lines.size() && i < kSectionCount; ++i)
        reading.lines[size_t(i)] = lines[i];
    reading.source = source;
    // Only a failure is passed back; the outcome of a successful recording is not used.
    const Result<office::RecordOutcome> recorded = reg.value()->record(reading);
    if (!recorded.ok())
        return recorded.error();
    return {};
}

Result<void> noteSavedReading(
    const QString& location, const QStringList& lines, const QByteArray& content, const QString& path)
{
    const Result<office::RegisterLocation> where = office::parseRegisterLocation(location);
    if (!where.ok())
        return where.error();
    Result<std::unique_ptr<office::RegisterDatabase>> reg
        = office::RegisterDatabase::openIfThere(where.value());
    if (!reg.ok())
        return reg.error();
    // No register at the location: nothing is noted, and this counts as success.
    if (!reg.value())
        return {};
    std::array<QString, kSectionCount> read;
    for (qsizetype i = 0; i < lines.size() && i < kSectionCount; ++i)
        read[size_t(i)] = lines[i];
    // The bool of a successful note is dropped; only an error reaches the caller.
    const Result<bool> noted = reg.value()->noteFileOf(read, content, path);
    if (!noted.ok())
        return noted.error();
    return {};
}

Result<int> recordFiles(
    const QString& location, const QStringList& filesOrFolders, QList<RegisterProblem>& problems)
{
    const Result<office::RegisterLocation> where = office::parseRegisterLocation(location);
    if (!where.ok())
        return where.error();
    return office::recordFiles(where.value(), filesOrFolders, problems);
}

// The table the window receives; isReportFileName and writeReportFile are taken from ReportXlsx as
// they are.
const app::WorkbookModule kModule {
    .isReportFileName = isReportFileName,
    .writeReportFile = writeReportFile,
    .registerTables = registerTables,
    .loadStaffList = loadStaffList,
    .publishedTables = publishedTables,
    .comparisonTable = comparisonTable,
    .recordReading = recordReading,
    .noteSavedReading = noteSavedReading,
    .recordFiles = recordFiles,
};

} // namespace

extern "C" Q_DECL_EXPORT const quillet::app::WorkbookModule* quillet_workbook_module(int version)
{
    // Gives the table only when the caller's number equals kWorkbookModuleVersion, and null
    // otherwise, so the window can refuse a module whose table it does not expect.
    return version == quillet::app::kWorkbookModuleVersion ? &kModule : nullptr;
}

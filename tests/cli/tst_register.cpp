/*
 * Builds folders of declaration files in a temporary directory and checks what the library and the
 * quillet-cli program make of them: the register of received statements, the published extract,
 * year-to-year comparisons and the staff list. The Office fixture writes six statements through
 * the same writer the program uses, one of them with a section cut out. Each test then changes or
 * adds files and reads them back, either through library calls or by running the CLI as a separate
 * process. Outputs are checked with independent readers (Python with openpyxl, lxml and
 * jsonschema, soffice, pdfinfo, pdftotext and headless Chromium), so files are judged as other
 * programs see them.
 */
#include "CliRun.h"
#include "Commands.h"

#include "quillet/Comparison.h"
#include "quillet/Countries.h"
#include "quillet/Cp1251.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Extract.h"
#include "quillet/RecordText.h"
#include "quillet/Register.h"
#include "quillet/SystemInfo.h"
#include "quillet/office/RegisterDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <sys/stat.h>
#include <sys/time.h>

using namespace quillet;
using namespace Qt::StringLiterals;
using quillet::testing::CliRun;
using quillet::testing::runCli;

namespace {

// One SystemInfo value is passed to every write in this file, so the files do not take the
// machine's own description.
const SystemInfo kSystem { u"Linux,6.1.0"_s, QString() };

// Only the name and the birth and fill dates vary per call. The work place, address and recipient
// are fixed, so every official made here shares them unless a test overwrites a field, as Office
// does for petrov's work place.
TitlePage official(const QString& surname, const QString& name, const QString& patronymic,
    const QString& birth, const QString& fillDate)
{
    TitlePage t;
    t.surname = surname;
    t.firstName = name;
    t.patronymic = patronymic;
    t.birthDate = birth;
    t.workPlace = u"Министерство финансов, советник отдела"_s;
    t.address = u"ул. Тверская, д. 1, кв. 5"_s;
    t.recipient = u"Отдел кадров"_s;
    t.fillDate = fillDate;
    return t;
}

// The official's own title fields stay on the copy, which is what ties the relative's statement to
// that official. The relative's patronymic is always the same masculine form, which is why the
// register test expects a wife's or daughter's name followed by it unchanged.
TitlePage relative(
    TitlePage t, const QString& relation, const QString& surname, const QString& name, const QString& birth)
{
    t.aboutRelative = true;
    t.relation = relation;
    t.relativeSurname = surname;
    t.relativeFirstName = name;
    t.relativePatronymic = u"Иванович"_s;
    t.relativeBirthDate = birth;
    t.relativeWorkPlace = u"ГОУ СОШ № 5, учитель"_s;
    return t;
}

// Only the first income amount is set. An empty salary, as given for the children, leaves section
// 1 empty, and the register then totals it as 0,00.
Declaration declaration(const TitlePage& title, const QString& salary)
{
    Declaration d;
    d.title = title;
    d.income.amounts[0] = salary;
    return d;
}

QByteArray fileContent(const Declaration& d)
{
    return declarationFileContent(d, kSystem);
}

// Returns true only when the file opened and every byte was written. A short write counts as
// failure, so a caller wrapping this in QVERIFY stops on a partial file.
bool save(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Writes the declaration as the program would save it, through fileContent and the fixed kSystem.
bool save(const QString& path, const Declaration& d)
{
    return save(path, fileContent(d));
}

// The same file with one section's line cut down to the person block, as a statement read back
// without that section's barcode.
QByteArray withoutSection(const Declaration& d, Section section)
{
    // This relies on the written text having one CRLF-separated line per section, in the order of
    // the Section values. That order is what lets lines[int(section)] pick the right line.
    QStringList lines = writeDeclaration(d, kSystem).split(u"\r\n"_s);
    // Keeping only the person block drops the section's data while the line still says whose
    // statement it is. The register then lists that section as not read, as the "4.2 не считан"
    // expected for petrov shows.
    lines[int(section)] = separateLine(lines[int(section)]).personBlock;
    // The joined text is encoded the same way as a saved file: first to Windows-1251, then to hex.
    return hexEncode(toCp1251(lines.join(u"\r\n"_s)));
}

// Two officials of 2009: Иванов with a wife and two minor children, his own statement handed in
// twice (corrected); Петров alone, with a flat abroad and a section missing from his statement.
struct Office {
    // Owns the temporary root. Its destructor removes everything a test wrote there, so no file
    // outlives the Office.
    QTemporaryDir dir;
    QString folder;
    Declaration ivanovFirst;
    Declaration ivanov;
    Declaration wife;
    Declaration son;
    Declaration daughter;
    Declaration petrov;

    Office()
    {
        // Statements go into a subfolder rather than the root. Tests can then put other things
        // beside it, such as last.qlt, a previous year's folder or register.sqlite, without the
        // register reading them.
        folder = dir.filePath(u"2010"_s);
        QDir().mkpath(folder);
        // One title page is used for the official and, through relative(), for the three family
        // statements, so all four carry the same official fields.
        const TitlePage iv
            = official(u"Иванов"_s, u"Иван"_s, u"Иванович"_s, u"01.02.1970"_s, u"28.04.2010"_s);
        // The salary of 1200000,50 plus the 300000 of other income gives the section 1 total of 1
        // 500 000,50 that the register, the extract and the comparisons expect.
        ivanov = declaration(iv, u"1200000,50"_s);
        ivanov.income.otherIncomes = { { u"Продажа автомобиля"_s, u"300000"_s } };
        ivanov.realEstate.addObject(RealEstateKind::Flat,
            { u"Квартира"_s, u"индивидуальная"_s, u"г. Москва, ул. Тверская, д. 1"_s, u"54.3"_s });
        ivanov.realEstate.addObject(RealEstateKind::Land,
            { u"Участок"_s, u"индивидуальная"_s, u"Московская обл., д. Горки"_s, u"1200"_s });
        ivanov.vehicles.addObject(
            VehicleKind::Car, { u"Toyota Camry"_s, u"индивидуальная"_s, u"ГИБДД г. Москвы"_s });
        ivanov.table(Section::Accounts).rows = { { { u"Сбербанк"_s, u"408-17-810-4-38000012345"_s,
            u"01.01.2005"_s, u"текущий рубли"_s, u"100"_s } } };
        ivanov.table(Section::Obligations).rows
            = { { { u"Кредит"_s, u"Сбербанк"_s, u"договор"_s, u"500000"_s, u"12% годовых"_s } } };
        // This is an earlier, smaller statement of the same official. With its earlier fill date
        // it is listed first and marked as replaced by the later one. Its 1 100 000 must never
        // reach the published extract.
        ivanovFirst = declaration(iv, u"1100000"_s);
        ivanovFirst.title.fillDate = u"15.04.2010"_s;

        // The wife's only property is a flat in use abroad. The extract must show it with Украина
        // as the country in the columns for property in use.
        wife
            = declaration(relative(iv, u"супруги"_s, u"Иванова"_s, u"Мария"_s, u"03.04.1972"_s), u"450000"_s);
        wife.table(Section::RealEstateInUse).rows = { { { u"Квартира"_s, u"бессрочное"_s,
            u"фактическое предоставление"_s, u"Украина, г. Киев, ул. Крещатик, 5"_s, u"61,5"_s } } };
        // The children get no salary, so their totals are 0,00. The register orders them by their
        // birth dates, after the spouse.
        son = declaration(
            relative(iv, u"несовершеннолетнего сына"_s, u"Иванов"_s, u"Петр"_s, u"10.10.2005"_s), QString());
        daughter = declaration(
            relative(iv, u"несовершеннолетней дочери"_s, u"Иванова"_s, u"Анна"_s, u"20.12.2008"_s),
            QString());

        // petrov owns a flat abroad, so the extract must derive a country other than Россия from
        // the address.
        petrov = declaration(
            official(u"Петров"_s, u"Петр"_s, u"Петрович"_s, u"05.06.1965"_s, u"29.04.2010"_s), u"800000"_s);
        petrov.title.workPlace = u"Министерство финансов, начальник отдела"_s;
        petrov.realEstate.addObject(RealEstateKind::Flat,
            { u"Квартира"_s, u"индивидуальная"_s, u"Болгария, г. Варна, ул. Морская, 3"_s, u"40"_s });

        QVERIFY(save(path(u"ivanov-1.qlt"_s), ivanovFirst));
        QVERIFY(save(path(u"ivanov-2.qlt"_s), ivanov));
        QVERIFY(save(path(u"wife.qlt"_s), wife));
        QVERIFY(save(path(u"son.qlt"_s), son));
        QVERIFY(save(path(u"daughter.qlt"_s), daughter));
        // petrov's file is saved without the Securities data. The register reports this as section
        // 4.2 not read, and the extract publishes him only with --include-incomplete.
        QVERIFY(save(path(u"petrov.qlt"_s), withoutSection(petrov, Section::Securities)));
    }

    // Paths inside the statements folder, for files the register is meant to read.
    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    // Иванов's statement of the year before, with only the main income.
    Declaration ivanovLastYear(const QString& income) const
    {
        // The copy gets an earlier fill date, so a comparison treats it as the year before.
        // Clearing other incomes makes the given amount the whole total. For example,
        // ivanovLastYear("1000000") gives 1 000 000,00 against this year's 1 500 000,50.
        Declaration last = ivanov;
        last.title.fillDate = u"20.04.2009"_s;
        last.income.amounts[0] = income;
        last.income.otherIncomes.clear();
        return last;
    }
};

// Runs Python (Debian's, with its openpyxl and lxml) on a script; its standard output as JSON.
QJsonDocument python(const QString& script, const QStringList& args)
{
    // The script is passed with -c, so the extra args arrive as sys.argv[1], sys.argv[2] and so
    // on.
    QProcess process;
    process.start(u"/usr/bin/python3"_s, QStringList { u"-c"_s, script } + args);
    // A timeout of 60 s or a non-zero exit logs the script's error output and returns a null
    // document. The callers' .object() on it is then empty, so their checks fail on missing values
    // rather than crashing.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning().noquote() << process.readAllStandardError();
        return {};
    }
    // The script must print exactly one JSON document. Any other printed text makes fromJson
    // return a null document.
    return QJsonDocument::fromJson(process.readAllStandardOutput());
}

// Collects the text of column c from each row. QList::value gives a default cell for a row that is
// too short, so a missing cell shows as an empty string rather than an out-of-range access.
QStringList column(const ReportTable& table, int c)
{
    QStringList texts;
    for (const ReportRow& row : table.rows)
        texts.append(row.cells.value(c).text);
    return texts;
}

} // namespace

class TestRegister : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registerListsEveryStatement();
    void extractPublishesOnlyWhatItMay();
    void countryComesFromTheAddress_data();
    void countryComesFromTheAddress();
    void countryListThatCannotBeRead_data();
    void countryListThatCannotBeRead();
    void spreadsheetReadsBackIndependently();
    void pageIsASemanticTable();
    void csvOpensInARussianSpreadsheet();
    void compareTwoStatements();
    void compareTwoFolders();
    void badFolders_data();
    void badFolders();
    void outputIsWrittenWholeOrNotAtAll();
    void textTooLongForACellIsCutAndTold();
    void filesAddedAreRecordedOnce();
    void staffListSaysWhoHasNotHandedIn_data();
    void staffListSaysWhoHasNotHandedIn();
    void sectionNotReadIsNeverNothingDeclared_data();
    void sectionNotReadIsNeverNothingDeclared();
    void killedRunLeavesNothingBehind();
    void privateTextIsCut_data();
    void privateTextIsCut();
    void extractNamesWhatItCannotPublishAsIs();
    void figuresAreRounded();
    void extractForAContentSystem();
    void workbookPrintsOnLandscapePages();
    void pageReadsOnAPhone_data();
    void pageReadsOnAPhone();
};

void TestRegister::registerListsEveryStatement()
{
    Office office;
    // The folder is read through the library directly. The problems list must be empty because
    // every file in Office is readable; petrov's missing section shows up in column 6, not as a
    // problem.
    const StatementRegister reg = readRegister({ office.folder });
    QVERIFY2(reg.problems.isEmpty(), qPrintable(reg.problems.value(0).text));
    const ReportTable table = registerTable(reg);
    // Six rows: both of the official's own statements, the wife, the son, the daughter, and
    // petrov.
    QCOMPARE(table.rows.size(), 6);
    // The official's own statements first (both listed, the later one in force), then the wife,
    // then the children by birth date; then the next official.
    QCOMPARE(column(table, 2),
        (QStringList { u"сам служащий"_s, u"сам служащий"_s, u"Иванова Мария Иванович"_s,
            u"Иванов Петр Иванович"_s, u"Иванова Анна Иванович"_s, u"сам служащий"_s }));
    QCOMPARE(column(table, 3),
        (QStringList { QString(), QString(), u"супруга"_s, u"несовершеннолетний сын"_s,
            u"несовершеннолетняя дочь"_s, QString() }));
    // Only the earlier of the two own statements is out of force, replaced by the one with the
    // later fill date. Every other row is "да".
    QCOMPARE(column(table, 12),
        (QStringList {
            u"нет, заменена справкой от 28.04.2010"_s, u"да"_s, u"да"_s, u"да"_s, u"да"_s, u"да"_s }));
    QCOMPARE(column(table, 5),
        (QStringList { u"15.04.2010"_s, u"28.04.2010"_s, u"28.04.2010"_s, u"28.04.2010"_s, u"28.04.2010"_s,
            u"29.04.2010"_s }));
    QCOMPARE(column(table, 4), (QStringList { u"5"_s, u"5"_s, u"6"_s, u"6"_s, u"6"_s, u"5"_s }));
    QCOMPARE(column(table, 6),
        (QStringList { u"да"_s, u"да"_s, u"да"_s, u"да"_s, u"да"_s, u"нет: 4.2 не считан"_s }));
    // The section 1 total as the statement prints it, and as a number.
    QCOMPARE(column(table, 7),
        (QStringList {
            u"1 100 000,00"_s, u"1 500 000,50"_s, u"450 000,00"_s, u"0,00"_s, u"0,00"_s, u"800 000,00"_s }));
    // Each cell keeps both the display text and a parsed number. The number is what a spreadsheet
    // receives, here 1500000.5 for the text 1 500 000,50.
    QCOMPARE(table.rows[1].cells[7].number, std::optional<double>(1500000.5));
    // Objects, vehicles, accounts, obligations of the statement in force.
    QCOMPARE((QStringList { table.rows[1].cells[8].text, table.rows[1].cells[9].text,
                 table.rows[1].cells[10].text, table.rows[1].cells[11].text }),
        (QStringList { u"2"_s, u"1"_s, u"1"_s, u"1"_s }));
    // One block per official and year: the year and the official stand once over the block.
    QCOMPARE(table.rows[0].cells[1].text, u"Иванов Иван Иванович, 01.02.1970"_s);
    // The official's cell spans the five rows of the first block. The rows it covers carry rowSpan
    // 0, so writers of merged tables skip them.
    QCOMPARE(table.rows[0].cells[1].rowSpan, 5);
    QCOMPARE(table.rows[4].cells[1].rowSpan, 0);
    // blockStart marks the first row of petrov's block. The year cell and the official's name are
    // written again on that row.
    QVERIFY(table.rows[5].blockStart);
    QCOMPARE(table.rows[5].cells[1].text, u"Петров Петр Петрович, 05.06.1965"_s);
    QCOMPARE(table.rows[5].cells[0].text, u"2009"_s);

    // The same folder through the CLI. A clean run writes nothing to standard error and prints the
    // replacement note in its text table.
    const CliRun run = runCli({ u"register"_s, office.folder });
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    QVERIFY(run.out.contains(u"нет, заменена справкой от 28.04.2010"_s));
}

void TestRegister::extractPublishesOnlyWhatItMay()
{
    Office office;
    // The country names come from the installed iso-codes files. QVERIFY2 stops the test before
    // value() is called on a failed result.
    const Result<CountryNames>& countries = CountryNames::installed();
    QVERIFY2(countries.ok(), qPrintable(countries.error().message));
    const StatementRegister reg = readRegister({ office.folder });
    // Петров's statement lacks section 4.2: published only when asked for, and told.
    QList<RegisterProblem> problems;
    // Without includeIncomplete, petrov's statement would be held back. With it, the statement is
    // published and one problem is still reported, not marked as skipped.
    PublishOptions incomplete;
    incomplete.includeIncomplete = true;
    const QList<ReportTable> tables = publishedTables(reg, countries.value(), problems, incomplete);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].text.contains(
                 u"опубликована неполной: у справки Петров Петр Петрович не считаны разделы 4.2"_s)
            && !problems[0].skipped,
        qPrintable(problems[0].text));
    // One table per reporting year. Every statement in Office is for the same year.
    QCOMPARE(tables.size(), 1);
    const ReportTable& t = tables.first();
    QVERIFY(t.caption.contains(u"с 1 января 2009 г. по 31 декабря 2009 г."_s));
    // Иванов: two objects, so two lines; the wife, the son, the daughter one each; Петров one.
    QCOMPARE(column(t, 1),
        (QStringList { u"Иванов Иван Иванович"_s, QString(), u"Супруга"_s, u"Несовершеннолетний ребенок"_s,
            u"Несовершеннолетний ребенок"_s, u"Петров Петр Петрович"_s }));
    // The number column counts officials, not rows: 1 for the first block, 2 for petrov, and empty
    // on the rows inside a block.
    QCOMPARE(column(t, 0), (QStringList { u"1"_s, QString(), QString(), QString(), QString(), u"2"_s }));
    QCOMPARE(t.rows[0].cells[0].rowSpan, 5);
    QCOMPARE(t.rows[0].cells[2].text, u"Министерство финансов, советник отдела"_s);
    QCOMPARE(t.rows[0].cells[2].rowSpan, 5);
    // The official's name spans his two property lines, while the number and the position span the
    // whole five-row block.
    QCOMPARE(t.rows[0].cells[1].rowSpan, 2);
    QCOMPARE(column(t, 3),
        (QStringList {
            u"1 500 000,50"_s, QString(), u"450 000,00"_s, u"0,00"_s, u"0,00"_s, u"800 000,00"_s }));
    // Real estate owned: kind, area, country; in use the same; vehicles: kind and make.
    QCOMPARE(column(t, 4),
        (QStringList { u"Земельный участок"_s, u"Квартира"_s, u"нет"_s, u"нет"_s, u"нет"_s, u"Квартира"_s }));
    // The land comes before the flat even though the flat was added first, so the extract does not
    // keep the input order. The area keeps the declared figure with a decimal comma, 54.3 shown as
    // 54,3.
    QCOMPARE(column(t, 5), (QStringList { u"1200"_s, u"54,3"_s, QString(), QString(), QString(), u"40"_s }));
    QCOMPARE(t.rows[1].cells[5].number, std::optional<double>(54.3));
    QCOMPARE(column(t, 6),
        (QStringList { u"Россия"_s, u"Россия"_s, QString(), QString(), QString(), u"Болгария"_s }));
    QCOMPARE((QStringList { t.rows[2].cells[7].text, t.rows[2].cells[8].text, t.rows[2].cells[9].text }),
        (QStringList { u"Квартира"_s, u"61,5"_s, u"Украина"_s }));
    QCOMPARE((QStringList { t.rows[0].cells[10].text, t.rows[0].cells[11].text }),
        (QStringList { u"Автомобиль легковой"_s, u"Toyota Camry"_s }));

    // Nothing of what is private reaches the page: not the relatives' names, no birth date, no
    // address, account, obligation or the kind of the other income; nor the replaced statement.
    QTemporaryDir out;
    const QString page = out.filePath(u"site.html"_s);
    // The page is written by the CLI and then read as plain text, so each string in the list below
    // must be absent anywhere in the HTML, attributes included.
    const CliRun run = runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, page, office.folder });
    QCOMPARE(run.status, 0);
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // The list covers the relatives' names, birth dates, street names, the account number, the
    // obligation, the kind of other income, the relative's position, the ownership form, and the
    // replaced statement's income.
    for (const QString& secret : { u"Мария"_s, u"Петр Иванович"_s, u"Анна"_s, u"01.02.1970"_s,
             u"03.04.1972"_s, u"Тверская"_s, u"Крещатик"_s, u"Варна"_s, u"38000012345"_s, u"Кредит"_s,
             u"Продажа автомобиля"_s, u"учитель"_s, u"индивидуальная"_s, u"1 100 000"_s })
        QVERIFY2(!html.contains(secret), qPrintable(secret));
}

void TestRegister::countryComesFromTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("country");
    QTest::newRow("a Russian address") << u"г. Москва, ул. Тверская, д. 1"_s << u"Россия"_s;
    QTest::newRow("Russia by its full name") << u"Российская Федерация, г. Тверь"_s << u"Россия"_s;
    QTest::newRow("another country") << u"Германия, Берлин"_s << u"Германия"_s;
    QTest::newRow("lower case, ё written е, the usual name shown")
        << u"соединенное королевство, Лондон"_s << u"Великобритания"_s;
    QTest::newRow("США") << u"США, штат Флорида, г. Майами"_s << u"США"_s;
    QTest::newRow("the United States in full") << u"Соединенные Штаты Америки, Нью-Йорк"_s << u"США"_s;
    QTest::newRow("Великобритания") << u"Великобритания, Лондон"_s << u"Великобритания"_s;
    QTest::newRow("ОАЭ") << u"ОАЭ, Дубай, Марина"_s << u"ОАЭ"_s;
    QTest::newRow("Абхазия, not in the ISO list") << u"Абхазия, г. Гагра"_s << u"Абхазия"_s;
    QTest::newRow("a common misspelling") << u"Тайланд, о. Пхукет"_s << u"Таиланд"_s;
    QTest::newRow("the country after the town") << u"г. Рим, Италия"_s << u"Италия"_s;
    QTest::newRow("Turkey, which the ISO list has no Russian for") << u"Турция, Анталья"_s << u"Турция"_s;
    QTest::newRow("a region of Russia") << u"Московская обл., Одинцовский р-н, д. Жуковка"_s << u"Россия"_s;
    QTest::newRow("a region by its short name") << u"Респ. Татарстан, Казань"_s << u"Россия"_s;
    QTest::newRow("a Russian town alone") << u"Сочи, Курортный пр-т, 5"_s << u"Россия"_s;
    QTest::newRow("a street named after a country")
        << u"ул. Розы Люксембург, д. 3, г. Екатеринбург"_s << u"Россия"_s;
    // An empty expected country means none could be decided: either no place is named, or the text
    // names more than one country.
    QTest::newRow("no place named") << u"ул. Ленина, д. 5, кв. 3"_s << QString();
    QTest::newRow("two countries") << u"Германия или Австрия"_s << QString();
    QTest::newRow("Russia and another country") << u"Россия, Украина"_s << QString();
    QTest::newRow("no address") << u"  "_s << QString();
    // Гвинея is also contained in Гвинея-Бисау. The longer match must win rather than the first
    // one found.
    QTest::newRow("the longer name wins") << u"Гвинея-Бисау, Бисау"_s << u"Гвинея-Бисау"_s;
    QTest::newRow("official name, short one shown") << u"Республика Беларусь, г. Минск"_s << u"Беларусь"_s;
    QTest::newRow("a country's name inside a word") << u"Омская область, г. Омск"_s << u"Россия"_s;
    // An address that already places the object in a Russian town keeps Россия, even though a
    // foreign country is named later in the text.
    QTest::newRow("a country named later") << u"г. Москва, посольство Франции"_s << u"Россия"_s;
}

void TestRegister::countryComesFromTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, country);
    const Result<CountryNames>& names = CountryNames::installed();
    QVERIFY2(names.ok(), qPrintable(names.error().message));
    // A count above 200 rules out a list that loaded but is nearly empty.
    QVERIFY(names.value().size() > 200);
    QCOMPARE(names.value().countryOfAddress(address), country);
}

void TestRegister::countryListThatCannotBeRead_data()
{
    QTest::addColumn<QString>("list"); // relative: in a fresh folder
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("listFails");
    QTest::addColumn<QString>("reason");
    // When the list is missing or not a list, the error names the list path. With a missing
    // translation the list itself loads, but the error names the translation path.
    QTest::newRow("no list") << u"none.json"_s << CountryNames::kTranslationPath << true
                             << u"нет такого файла или папки"_s;
    QTest::newRow("not a list") << u"other.json"_s << CountryNames::kTranslationPath << true
                                << u"это не список стран"_s;
    QTest::newRow("no translation") << CountryNames::kListPath << u"none.mo"_s << false
                                    << u"нет такого файла или папки"_s;
}

void TestRegister::countryListThatCannotBeRead()
{
    QFETCH(QString, list);
    QFETCH(QString, translation);
    QFETCH(bool, listFails);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // other.json holds only {}: valid JSON that is not a country list, used by the "not a list"
    // row. It is written for every row but read only by that one.
    QFile other(dir.filePath(u"other.json"_s));
    // write returns the number of bytes written, which is 2 for {}.
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("{}") == 2);
    other.close();
    // QDir::filePath returns an absolute name unchanged and puts a relative one inside the fresh
    // folder. Both the given constants and the test's own names therefore go through the same
    // line.
    const QString listPath = QDir(dir.path()).filePath(list);
    const QString translationPath = QDir(dir.path()).filePath(translation);
    const Result<CountryNames> names = CountryNames::load(listPath, translationPath);
    QVERIFY(!names.ok());
    // The error's subject must be exactly the file that failed to load, so the message points the
    // user at that file.
    const QString failed = listFails ? listPath : translationPath;
    QCOMPARE(names.error().subject, failed);
    QCOMPARE(names.error().message,
        u"Не удалось прочитать список стран «%1» (пакет iso-codes): %2"_s.arg(failed, reason));
}

void TestRegister::spreadsheetReadsBackIndependently()
{
    Office office;
    QTemporaryDir out;
    const QString book = out.filePath(u"site.xlsx"_s);
    // The .xlsx name selects the workbook format. --include-incomplete keeps petrov's row, so the
    // sheet holds all six lines.
    QCOMPARE(runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, book, office.folder }).status, 0);
    // openpyxl reads the sheet as any other program would: its title, the frozen cell, the merged
    // ranges, every cell value, and the column widths stored in the file.
    const QJsonObject sheet = python(uR"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({"title": ws.title, "freeze": ws.freeze_panes,
  "merged": sorted(str(r) for r in ws.merged_cells.ranges),
  "rows": [[c.value for c in row] for row in ws.iter_rows()],
  "widths": {k: v.width for k, v in ws.column_dimensions.items()}}))
)"_s,
        { book })
                                  .object();
    QCOMPARE(sheet.value(u"title"_s).toString(), u"2009 год"_s);
    QCOMPARE(sheet.value(u"freeze"_s).toString(), u"A4"_s); // caption and the two header rows stay
    const QJsonArray rows = sheet.value(u"rows"_s).toArray();
    // Three rows above the data (the caption and two header rows), plus the six data lines.
    QCOMPARE(rows.size(), 3 + 6);
    QCOMPARE(
        rows[1].toArray()[4].toString(), u"Объекты недвижимости, принадлежащие на праве собственности"_s);
    QCOMPARE(rows[2].toArray()[5].toString(), u"площадь (кв. м)"_s);
    const QJsonArray first = rows[3].toArray();
    // Numeric cells come back as JSON numbers. The official's number 1 and the total 1500000.5 are
    // stored as numbers, not as text.
    QCOMPARE(first[0].toDouble(), 1.0);
    QCOMPARE(first[1].toString(), u"Иванов Иван Иванович"_s);
    QVERIFY(first[3].isDouble()); // numbers as numbers
    QCOMPARE(first[3].toDouble(), 1500000.5);
    QCOMPARE(rows[4].toArray()[5].toDouble(), 54.3);
    QCOMPARE(rows[5].toArray()[1].toString(), u"Супруга"_s);
    QCOMPARE(rows[8].toArray()[6].toString(), u"Болгария"_s);
    // The table's spans become merged ranges. A4:A8 is the number over the five-row block, B4:B5
    // and D4:D5 the name and income over the two property lines, E2:G2 the owned-property header
    // over its three columns, and A2:A3 the number header over both header rows.
    const QJsonArray merged = sheet.value(u"merged"_s).toArray();
    for (const QString& range : { u"A4:A8"_s, u"C4:C8"_s, u"B4:B5"_s, u"D4:D5"_s, u"E2:G2"_s, u"A2:A3"_s })
        QVERIFY2(merged.contains(range), qPrintable(range));
    // Column widths follow the text: the position is wider than the number.
    const QJsonObject widths = sheet.value(u"widths"_s).toObject();
    // Widths are checked only roughly: the position column must be wide and the number column
    // narrow.
    QVERIFY(widths.value(u"C"_s).toDouble() > 30);
    QVERIFY(widths.value(u"A"_s).toDouble() < 10);

    // The register's fill date is a date a spreadsheet can sort and count with.
    const QString reg = out.filePath(u"register.xlsx"_s);
    // The status is not checked here. If the file is missing, the script fails and the date check
    // below fails with it.
    runCli({ u"register"_s, u"-o"_s, reg, office.folder });
    // Collects every cell that openpyxl returns as a datetime, formatted day.month.year so it can
    // be compared with the fill date as text.
    const QJsonObject dates = python(uR"(
import json, sys, openpyxl, datetime
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({"dates": [c.value.strftime("%d.%m.%Y") for row in ws.iter_rows() for c in row
  if isinstance(c.value, datetime.datetime)]}))
)"_s,
        { reg })
                                  .object();
    // A fill date stored as text would not be a datetime, so it would be missing from this list.
    QVERIFY2(dates.value(u"dates"_s).toArray().contains(u"28.04.2010"_s), qPrintable(reg));
}

void TestRegister::pageIsASemanticTable()
{
    Office office;
    QTemporaryDir out;
    const QString page = out.filePath(u"site.html"_s);
    QCOMPARE(runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, page, office.folder }).status, 0);
    // Reads the page with lxml: the lang attribute; the number of script elements plus every
    // element with src or href; the caption; each header cell's scope and spans; and each body
    // cell's tag, scope and rowspan.
    const QJsonObject html = python(uR"(
import json, sys, lxml.html
doc = lxml.html.parse(sys.argv[1]).getroot()
t = doc.find('.//table')
print(json.dumps({
  "lang": doc.get('lang'), "scripts": len(doc.findall('.//script')) + len(doc.xpath('//*[@src or @href]')),
  "caption": t.find('caption').text_content(),
  "head": [[(th.get('scope'), th.get('colspan'), th.get('rowspan'), th.text_content()) for th in tr] for tr in t.find('thead')],
  "bodies": [[[(c.tag, c.get('scope'), c.get('rowspan'), c.text_content()) for c in tr] for tr in tb] for tb in t.findall('tbody')],
  "viewport": len(doc.xpath('//meta[@name="viewport"]'))}))
)"_s,
        { page })
                                 .object();
    QCOMPARE(html.value(u"lang"_s).toString(), u"ru"_s);
    QCOMPARE(html.value(u"scripts"_s).toInt(), 0); // no script, nothing fetched from elsewhere
    QCOMPARE(html.value(u"viewport"_s).toInt(), 1);
    QVERIFY(html.value(u"caption"_s).toString().contains(u"2009"_s));
    const QJsonArray head = html.value(u"head"_s).toArray();
    QCOMPARE(head.size(), 2);
    // The first header cell is a column header spanning both header rows. The fifth is a colgroup
    // header over three columns, matching A2:A3 and E2:G2 in the workbook.
    QCOMPARE(head[0].toArray()[0].toArray()[0].toString(), u"col"_s);
    QCOMPARE(head[0].toArray()[0].toArray()[2].toString(), u"2"_s);
    QCOMPARE(head[0].toArray()[4].toArray()[0].toString(), u"colgroup"_s);
    QCOMPARE(head[0].toArray()[4].toArray()[1].toString(), u"3"_s);
    // The second header row holds only the sub-columns under the grouped headers, eight in all.
    QCOMPARE(head[1].toArray().size(), 8);
    // One tbody per official; each person's name a row header spanning their lines.
    const QJsonArray bodies = html.value(u"bodies"_s).toArray();
    // There are two tbody elements, one per official's block. The first has the five rows of the
    // official and his family.
    QCOMPARE(bodies.size(), 2);
    const QJsonArray ivanov = bodies[0].toArray();
    QCOMPARE(ivanov.size(), 5);
    const QJsonArray firstRow = ivanov[0].toArray();
    QCOMPARE(firstRow[0].toArray()[2].toString(), u"5"_s); // № over the block
    // The person's cell is a th with scope row, so assistive software reads the name together with
    // the figures in its row.
    QCOMPARE(firstRow[1].toArray()[0].toString(), u"th"_s);
    QCOMPARE(firstRow[1].toArray()[1].toString(), u"row"_s);
    QCOMPARE(firstRow[1].toArray()[3].toString(), u"Иванов Иван Иванович"_s);
    QCOMPARE(ivanov[2].toArray()[0].toArray()[3].toString(), u"Супруга"_s);
}

void TestRegister::csvOpensInARussianSpreadsheet()
{
    Office office;
    // A field typed as a formula is written as text, never as something a spreadsheet runs.
    office.petrov.title.workPlace = u"=HYPERLINK(\"http://x\";\"a\")"_s;
    // petrov's file is rewritten in full here, so in this test his statement has no missing
    // section. The formula text goes into his position.
    QVERIFY(save(office.path(u"petrov.qlt"_s), office.petrov));
    QTemporaryDir out;
    const QString csv = out.filePath(u"register.csv"_s);
    // No --include-incomplete is needed, because the rewrite above gave petrov a complete file.
    QCOMPARE(runCli({ u"publish"_s, u"-o"_s, csv, office.folder }).status, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8 that Excel recognises
    // After the three-byte mark, rows are separated by CRLF and fields by semicolons.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    // Thirteen columns: a leading column with the official's name, then the twelve columns of the
    // extract.
    QCOMPARE(lines[0].split(u';').size(), 13);
    QVERIFY(lines[0].startsWith(u"Служащий;№\u00A0п/п;Фамилия, имя, отчество;Должность;"_s));
    // Amounts have no thousands separators but keep the decimal comma, as in 1500000,50, so a
    // spreadsheet in a Russian locale reads them as numbers.
    QCOMPARE(lines[1].split(u';').mid(0, 7),
        (QStringList { u"Иванов Иван Иванович"_s, u"1"_s, u"Иванов Иван Иванович"_s,
            u"Министерство финансов, советник отдела"_s, u"1500000,50"_s, u"Земельный участок"_s,
            u"1200"_s }));
    // Every row stands on its own when the sheet is sorted or filtered: the official's name, the
    // number and the person on each, the relatives' rows too.
    QCOMPARE(lines[2].split(u';').mid(0, 5),
        (QStringList { u"Иванов Иван Иванович"_s, u"1"_s, u"Иванов Иван Иванович"_s,
            u"Министерство финансов, советник отдела"_s, u"1500000,50"_s }));
    QCOMPARE(
        lines[3].split(u';').mid(0, 3), (QStringList { u"Иванов Иван Иванович"_s, u"1"_s, u"Супруга"_s }));
    // The position starting with = is prefixed with an apostrophe. Because it contains quotes and
    // a semicolon, it is wrapped in quotes with every inner quote doubled.
    QVERIFY2(lines[6].startsWith(u"Петров Петр Петрович;2;Петров Петр Петрович;"
                                 u"\"'=HYPERLINK(\"\"http://x\"\";\"\"a\"\")\";800000,00;"_s),
        qPrintable(lines[6]));
}

void TestRegister::compareTwoStatements()
{
    Office office;
    // Last year's income is 1 000 000. The expected change is 1 500 000,50 − 1 000 000 = +500
    // 000,50, which is +50,0 % of the old figure.
    Declaration last = office.ivanovLastYear(u"1000000"_s);
    // The same flat written with other blanks and case: not a change. The land is new this year,
    // the car was there last year, and a boat was sold; the account's balance moved (not a change).
    last.realEstate = {};
    // This is the same flat as this year's, written in upper case, with a capitalised ownership
    // form, doubled spaces and 54,3 for 54.3. The comparison must normalise these differences and
    // report no change.
    last.realEstate.addObject(RealEstateKind::Flat,
        { u"КВАРТИРА"_s, u"Индивидуальная"_s, u"г.Москва,  ул. Тверская, д. 1"_s, u"54,3"_s });
    // addObject adds to the car copied from this year, so last year had both the car and the boat.
    // Only the boat disappears.
    last.vehicles.addObject(VehicleKind::Water, { u"Лодка Прогресс"_s, u"индивидуальная"_s, u"ГИМС"_s });
    // The balance differs (250000 against 100), but the account is the same, so no change is
    // reported for it.
    last.table(Section::Accounts).rows[0].cells[4] = u"250000"_s;
    // A single empty row stands for no obligations, so this year's credit shows up as new.
    last.table(Section::Obligations).rows = { TableRow {} };
    const QString lastPath = office.dir.filePath(u"last.qlt"_s);
    QVERIFY(save(lastPath, last));

    const Result<ReceivedStatement> older = readReceivedStatement(lastPath);
    const Result<ReceivedStatement> newer = readReceivedStatement(office.path(u"ivanov-2.qlt"_s));
    QVERIFY(older.ok() && newer.ok());
    // The older statement comes first. Each year is taken as the one before the year of its
    // statement's fill date.
    const StatementComparison c = compareStatements(older.value(), newer.value());
    QCOMPARE(c.oldYear, 2008);
    QCOMPARE(c.newYear, 2009);
    QCOMPARE(c.oldIncome, 1000000.0);
    QCOMPARE(c.newIncome, 1500000.5);
    QStringList changes;
    // Each change becomes the section number, + for appeared or - for gone, and the description,
    // so the order and the wording are checked together.
    for (const ItemChange& change : c.changes)
        changes.append(sectionFacts(change.section).number + (change.appeared ? u" +"_s : u" -"_s) + u' '
            + change.description);
    // The land appears in 2.1, the boat is gone from 2.2, and the credit appears in 5.2. The flat,
    // the car and the account produce no line.
    QCOMPARE(changes,
        (QStringList {
            u"2.1 + Земельный участок: Участок, индивидуальная, Московская обл., д. Горки, 1200\u00A0кв.\u00A0м"_s,
            u"2.2 - Водный транспорт: Лодка Прогресс, индивидуальная, ГИМС"_s,
            u"5.2 + Кредит, Сбербанк, договор"_s,
        }));
    // The CLI prints the income line with its difference and percentage, and writes a disappeared
    // item as "исчезло" instead of -.
    const CliRun run = runCli({ u"compare"_s, lastPath, office.path(u"ivanov-2.qlt"_s) });
    QCOMPARE(run.status, 0);
    QVERIFY2(
        run.out.contains(
            u"доход: 1 000 000,00 → 1 500 000,50\u00A0руб., разница +500 000,50\u00A0руб. (+50,0\u00A0%)"_s),
        qPrintable(run.out));
    QVERIFY(run.out.contains(u"2.2 исчезло: Водный транспорт: Лодка Прогресс"_s));
}

void TestRegister::compareTwoFolders()
{
    Office office;
    // The previous year's folder sits beside the statements folder, not inside it.
    const QString lastYear = office.dir.filePath(u"2009"_s);
    QVERIFY(QDir().mkpath(lastYear));
    Declaration ivanov = office.ivanov;
    ivanov.title.fillDate = u"20.04.2009"_s;
    Declaration wife = office.wife;
    wife.title.fillDate = u"20.04.2009"_s;
    // The wife earned 500000 last year against 450000 now: a change of −50 000,00, which is −10,0
    // % of the old figure, printed with a minus sign rather than a hyphen.
    wife.income.amounts[0] = u"500000"_s;
    QVERIFY(save(QDir(lastYear).filePath(u"a.qlt"_s), ivanov));
    QVERIFY(save(QDir(lastYear).filePath(u"b.qlt"_s), wife));
    // Statements in the new folder are paired with the old folder's by official and family
    // relation. New ones without a partner, such as petrov and the children here, are listed as
    // having no statement for the previous year.
    const CliRun run = runCli({ u"compare"_s, lastYear, office.folder });
    QCOMPARE(run.status, 0);
    // SkipEmptyParts drops blank lines, so whole lines can be looked up with contains.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Matched by official and family member; a child without last year's statement is listed.
    QVERIFY2(lines.contains(u"Иванов Иван Иванович — сам служащий: 2008 → 2009 год"_s), qPrintable(run.out));
    QVERIFY(lines.contains(u"Иванов Иван Иванович — супруга Иванова Мария Иванович: 2008 → 2009 год"_s));
    QVERIFY(lines.contains(
        u"  доход: 500 000,00 → 450 000,00\u00A0руб., разница −50 000,00\u00A0руб. (−10,0\u00A0%)"_s));
    QVERIFY(run.out.contains(
        u"Петров Петр Петрович — сам служащий: справка за 2009 год, за прошлый год справки нет"_s));
    QVERIFY(run.out.contains(
        u"несовершеннолетний сын Иванов Петр Иванович: справка за 2009 год, за прошлый год справки нет"_s));
}

void TestRegister::badFolders_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rows"); // lines of the register or extract written all the same
    QTest::newRow("not a declaration")
        << u"notes"_s << u"register"_s << 1 << u"notes.txt: пропущен: в файле нет данных справки"_s << 6;
    QTest::newRow("damaged") << u"damaged"_s << u"register"_s << 1
                             << u"damaged.qlt: пропущен: файл повреждён: "_s + kIntegrityMessage << 6;
    // Only the start of the message is checked for the pipe. The reason that follows it is not
    // compared.
    QTest::newRow("a pipe") << u"fifo"_s << u"register"_s << 1 << u"pipe.qlt: пропущен: "_s << 6;
    QTest::newRow("no fill date") << u"nodate"_s << u"register"_s << 1
                                  << u"nodate.qlt: пропущен: не читается дата заполнения справки"_s << 6;
    QTest::newRow("a subfolder") << u"subfolder"_s << u"register"_s << 1
                                 << u"old: пропущен: вложенная папка"_s << 6;
    // A second petrov with another birth date becomes a seventh line, kept in both outputs and
    // reported as namesakes.
    QTest::newRow("namesakes, register")
        << u"namesake"_s << u"register"_s << 0
        << u"служащих с именем Петров Петр Петрович несколько, с разными датами рождения (05.06.1965, 07.07.1977)"_s
        << 7;
    QTest::newRow("namesakes, extract")
        << u"namesake"_s << u"publish"_s << 0 << u"служащих с именем Петров"_s << 7;
    // In the register, a relative whose official has no statement is listed with a warning. In the
    // extract, it is skipped with status 1.
    QTest::newRow("relative without official, register")
        << u"orphan"_s << u"register"_s << 0
        << u"orphan.qlt: справка о члене семьи служащего Сидоров Семен Семенович, а справки самого служащего за 2009 год нет"_s
        << 7;
    QTest::newRow("relative without official, extract")
        << u"orphan"_s << u"publish"_s << 1
        << u"orphan.qlt: пропущен: не опубликована: справки самого служащего Сидоров Семен Семенович за 2009 год нет"_s
        << 6;
    QTest::newRow("unknown relation, extract")
        << u"relation"_s << u"publish"_s << 1 << u"пропущен: не опубликована: степень родства «брата»"_s << 6;
    // A second name of a file already in the folder is the same statement, one row.
    QTest::newRow("a hard link") << u"hardlink"_s << u"register"_s << 0 << QString() << 6;
    QTest::newRow("a link") << u"symlink"_s << u"register"_s << 0 << QString() << 6;
    // An amount only a hand-made file can hold counts as no income: it is named, never 0,00.
    QTest::newRow("amounts not numbers, register")
        << u"nan"_s << u"register"_s << 0
        << u"sidorov.qlt: доход не число: Доход по основному месту работы: «nan»"_s << 7;
    // In the extract, the added official's row stays, with "сведения не получены" in place of the
    // income.
    QTest::newRow("amounts not numbers, extract")
        << u"nan"_s << u"publish"_s << 1
        << u"sidorov.qlt: доход Сидоров Семен Семенович не опубликован, вместо него «сведения не получены»"_s
        << 7;
}

void TestRegister::badFolders()
{
    QFETCH(QString, bad);
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(int, rows);
    Office office;
    // A plain text file with a .txt name. The register considers files of any name in the folder,
    // and skips this one with a reason.
    if (bad == u"notes")
        QVERIFY(save(office.path(u"notes.txt"_s), "hello"_ba));
    // Two characters of the hex content are overwritten at a fixed offset past the last occurrence
    // of a fixed marker. The file then no longer matches what was written, and the integrity check
    // rejects it.
    if (bad == u"damaged") {
        QByteArray content = fileContent(office.petrov);
        content.replace(content.lastIndexOf("7B504552534F4E7D") + 20, 2, "C0"); // another name in line 8
        QVERIFY(save(office.path(u"damaged.qlt"_s), content));
    }
    // A named pipe with a .qlt name. Opening it for reading would wait for a writer, so the
    // register has to skip it instead of blocking.
    if (bad == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(office.path(u"pipe.qlt"_s)).constData(), 0600), 0);
    if (bad == u"nodate") {
        Declaration d = office.petrov;
        // A fill date made only of blanks and dots cannot be read, so the file is skipped.
        d.title.fillDate = u"  .  .    "_s;
        QVERIFY(save(office.path(u"nodate.qlt"_s), d));
    }
    // Subfolders are not read. Each one is named as skipped.
    if (bad == u"subfolder")
        QVERIFY(QDir().mkpath(office.path(u"old"_s)));
    if (bad == u"namesake") {
        Declaration d = office.petrov;
        d.title.birthDate = u"07.07.1977"_s;
        QVERIFY(save(office.path(u"namesake.qlt"_s), d));
    }
    if (bad == u"orphan") {
        const TitlePage sidorov
            = official(u"Сидоров"_s, u"Семен"_s, u"Семенович"_s, u"01.01.1960"_s, u"01.04.2010"_s);
        QVERIFY(save(office.path(u"orphan.qlt"_s),
            declaration(relative(sidorov, u"супруги"_s, u"Сидорова"_s, u"Анна"_s, u"02.02.1962"_s), u"1"_s)));
    }
    if (bad == u"relation") {
        Declaration d = office.son;
        d.title.relation = u"брата"_s;
        d.title.relativeFirstName = u"Олег"_s;
        QVERIFY(save(office.path(u"brother.qlt"_s), d));
    }
    // A hard link gives the wife's file a second name. It must count as the same statement, so the
    // register still has six rows.
    if (bad == u"hardlink")
        QCOMPARE(::link(QFile::encodeName(office.path(u"wife.qlt"_s)).constData(),
                     QFile::encodeName(office.path(u"wife-again.qlt"_s)).constData()),
            0);
    if (bad == u"symlink")
        QVERIFY(QFile::link(office.path(u"wife.qlt"_s), office.path(u"wife-link.qlt"_s)));
    // These amounts could not come from a typed form: the text nan, 1e308, four hundred nines, and
    // one valid amount in the fourth field.
    if (bad == u"nan") {
        Declaration d = declaration(
            official(u"Сидоров"_s, u"Семен"_s, u"Семенович"_s, u"01.01.1960"_s, u"01.04.2010"_s), u"nan"_s);
        d.income.amounts[1] = u"1e308"_s;
        d.income.amounts[2] = QString(400, u'9');
        d.income.amounts[3] = u"12500,5"_s;
        QVERIFY(save(office.path(u"sidorov.qlt"_s), d));
    }
    QTemporaryDir out;
    const QString csv = out.filePath(u"out.csv"_s);
    // Петров's statement lacks a section; the extract takes it in all the same, so that each row
    // shows its own case.
    QStringList arguments { command, u"-o"_s, csv, office.folder };
    if (command == u"publish"_s)
        arguments.insert(1, u"--include-incomplete"_s);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The rest is written all the same.
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // Every CSV line ends in CRLF, the header included, so the count less one is the number of
    // data rows.
    QCOMPARE(written.count(u"\r\n"_s) - 1, rows);
    if (bad == u"nan") {
        // Each field is named, and the income is not shown as a number.
        for (const QString& field :
            { u"Доход по основному месту работы: «nan»"_s, u"Доход от педагогической деятельности: «1e308»"_s,
                u"Доход от научной деятельности: «999999999999999999999999…»"_s })
            QVERIFY2(run.err.contains(field), qPrintable(run.err));
        QVERIFY2(!run.err.contains(u"иной творческой"_s), qPrintable(run.err));
        // section("Сидоров", 1) is the text after the first occurrence of the surname, cut at the
        // next CRLF: the rest of that official's row.
        const QString sidorov = written.section(u"Сидоров"_s, 1).section(u"\r\n"_s, 0, 0);
        QVERIFY2(sidorov.contains(command == u"publish"_s ? u"сведения не получены"_s : u"не число"_s),
            qPrintable(sidorov));
        // Neither the valid 12500,5 nor 0,00 may appear. The income is not summed from its valid
        // part and not shown as zero.
        QVERIFY2(!sidorov.contains(u"12500"_s) && !sidorov.contains(u"0,00"_s), qPrintable(sidorov));
    }
}

void TestRegister::outputIsWrittenWholeOrNotAtAll()
{
    // Under a file-size limit the workbook does not fit into: the command fails with the reason,
    // and the file from before stays as it was, with no debris beside it.
    Office office;
    // Two hundred more statements make every output larger than the file-size limit set below.
    for (int i = 0; i < 200; ++i) {
        Declaration d = office.petrov;
        d.title.surname = u"Сотрудник-%1"_s.arg(i);
        QVERIFY(save(office.path(u"more-%1.qlt"_s.arg(i)), d));
    }
    QTemporaryDir out;
    for (const QString& name : { u"site.xlsx"_s, u"site.html"_s }) {
        const QString path = out.filePath(name);
        // A previous output that must survive when the new one cannot be written.
        QVERIFY(save(path, "an earlier extract"_ba));
        QProcess bash;
        // bash sets a file-size limit of 4 blocks (1024 bytes each by default) and then execs the
        // CLI, so only the CLI runs under the limit. $0, $1 and $2 are the program, the output
        // path and the folder.
        bash.start(u"bash"_s,
            { u"-c"_s, u"ulimit -f 4 && exec \"$0\" publish -o \"$1\" \"$2\""_s, QStringLiteral(QUILLET_CLI),
                path, office.folder });
        QVERIFY(bash.waitForFinished(120000));
        // Exit code 1 means the command reported the failure itself rather than being stopped by
        // the limit.
        QCOMPARE(bash.exitCode(), 1);
        // The workbook fails where the library writes it, the page where it is written in place.
        const QString err = QString::fromUtf8(bash.readAllStandardError());
        QVERIFY2(
            err.contains(name.endsWith(u".xlsx"_s) ? u"книга не записана"_s : u"Не удалось записать файл"_s),
            qPrintable(err));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The earlier content is intact: the failed output did not partly overwrite it.
        QCOMPARE(file.readAll(), "an earlier extract"_ba);
    }
    // Only the two preserved files are left in the output folder, with no temporary file beside
    // them.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
    // A folder that does not exist: nothing written, the reason told.
    const CliRun run = runCli({ u"register"_s, u"-o"_s, out.filePath(u"missing/r.xlsx"_s), office.folder });
    // Status 1, not 2: the command line is right, and only the file could not be created.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(u"Не удалось создать файл"_s), qPrintable(run.err));
    // A format the command does not know is a wrong command line.
    QCOMPARE(runCli({ u"register"_s, u"-o"_s, out.filePath(u"r.pdf"_s), office.folder }).status, 2);
}

void TestRegister::textTooLongForACellIsCutAndTold()
{
    // A cell of a workbook holds 32 767 characters; a longer name or position was written as an
    // empty cell, with success.
    Office office;
    Declaration d = office.petrov;
    // The name cell also holds the rest of the name and the birth date, so its full length is a
    // little over 40000, and the reported total starts with 400.
    d.title.surname = QString(40000, u'Ж');
    QVERIFY(save(office.path(u"long.qlt"_s), d));
    QTemporaryDir out;
    const QString book = out.filePath(u"r.xlsx"_s);
    const CliRun run = runCli({ u"register"_s, u"-o"_s, book, office.folder });
    QCOMPARE(run.status, 0);
    // The warning names the sheet, the row, the column title and the original length.
    QVERIFY2(run.err.contains(u"лист «Реестр», строка "_s)
            && run.err.contains(u"столбец «Служащий»: текст из "_s)
            && run.err.contains(u"обрезан до 32767"_s),
        qPrintable(run.err));
    const QJsonObject sheet = python(uR"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({"cells": [c.value for row in ws.iter_rows() for c in row if isinstance(c.value, str)]}))
)"_s,
        { book })
                                  .object();
    // The cut cell is found by its start. If several cells matched, the last would win, but only
    // the name cell is expected to match.
    QString cut;
    for (const QJsonValue& cell : sheet.value(u"cells"_s).toArray())
        if (cell.toString().startsWith(u"ЖЖЖ"_s))
            cut = cell.toString();
    // The cell is exactly at the limit, notice included: the text is cut short enough to leave
    // room for the notice at its end.
    QCOMPARE(cut.size(), 32767);
    QVERIFY2(
        cut.contains(u" … [обрезано: всего 400"_s) && cut.endsWith(u" знаков]"_s), qPrintable(cut.right(60)));
}

void TestRegister::killedRunLeavesNothingBehind()
{
    // A workbook was built in a folder of the temporary directory that a killed run left there
    // for good, with a partial workbook of personal data in it. Now the workbook itself has no
    // name, and the library's scratch folder is ours: the next run takes what a kill left.
    Office office;
    // 1500 statements make the workbook take long enough to build for the loop below to catch it
    // while its scratch files exist.
    for (int i = 0; i < 1500; ++i) {
        Declaration d = office.petrov;
        d.title.surname = u"Сотрудник-%1"_s.arg(i);
        QVERIFY(save(office.path(u"more-%1.qlt"_s.arg(i)), d));
    }
    QTemporaryDir temporary;
    QTemporaryDir out;
    // Each run gets TMPDIR pointing at a private folder, so everything the CLI and its library
    // leave in the temporary directory can be listed there and nothing else is in it.
    const auto start = [&](QProcess& cli) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TMPDIR"_s, temporary.path());
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(QUILLET_CLI),
            { u"register"_s, u"-o"_s, out.filePath(u"r.xlsx"_s), office.folder });
    };
    // Hidden entries are included, because the scratch names start with a dot.
    const auto left = [&] {
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    QProcess killed;
    start(killed);
    QVERIFY(killed.waitForStarted());
    // Killed as soon as the workbook is being built: its scratch files are there.
    while (killed.state() == QProcess::Running && left().isEmpty())
        killed.waitForFinished(1);
    // If the run ended before any scratch file appeared, killing it would test nothing, so the
    // test fails with that reason.
    QVERIFY2(killed.state() == QProcess::Running, "the workbook was written before the run could be stopped");
    ::kill(pid_t(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished(10000));
    QVERIFY(!left().isEmpty());
    // Every leftover must carry the program's prefix, which is what ties it to this program.
    for (const QString& name : left()) {
        QVERIFY2(name.startsWith(u".quillet-tmp-"_s), qPrintable(name));
        // Some time later, the next run.
        const QByteArray path = QFile::encodeName(temporary.filePath(name));
        // utimes takes the access time and then the modification time. Both are set two minutes
        // back, so the leftovers are old by the time the next run starts.
        const timeval times[2] { { ::time(nullptr) - 120, 0 }, { ::time(nullptr) - 120, 0 } };
        QCOMPARE(::utimes(path.constData(), times), 0);
    }
    QProcess next;
    // The next run uses the same TMPDIR. It must succeed and leave the folder empty, with both its
    // own scratch files and the killed run's gone.
    start(next);
    QVERIFY(next.waitForFinished(120000));
    QCOMPARE(next.exitCode(), 0);
    QVERIFY(QFileInfo::exists(out.filePath(u"r.xlsx"_s)));
    QCOMPARE(left(), QStringList());
}

void TestRegister::filesAddedAreRecordedOnce()
{
    // An older folder added to the register: each statement recorded with the sections its file
    // holds (Петров's lacks 4.2), once however often the folder is added; then the register alone
    // lists them.
    Office office;
    const QString database = office.dir.filePath(u"register.sqlite"_s);
    // add records every statement of the folder in the SQLite database, and the first run counts
    // six.
    const CliRun first = runCli({ u"add"_s, u"--database"_s, database, office.folder });
    QVERIFY2(first.status == 0 && first.out.contains(u"справок: 6."_s), qPrintable(first.out + first.err));
    // A second add of the same folder records nothing new: files already recorded are recognised,
    // not added twice.
    const CliRun again = runCli({ u"add"_s, u"--database"_s, database, office.folder });
    QVERIFY2(again.status == 0 && again.out.contains(u"справок: 0."_s), qPrintable(again.out + again.err));
    // register with only --database and no folder lists what the database holds.
    const CliRun shown = runCli({ u"register"_s, u"--database"_s, database });
    QCOMPARE(shown.status, 0);
    QVERIFY2(shown.out.contains(u"нет: 4.2 не считан"_s)
            && shown.out.contains(u"заменена справкой от 28.04.2010"_s),
        qPrintable(shown.out));
    // Each of the six statements names its file exactly once.
    QCOMPARE(shown.out.count(u".qlt"_s), 6);
}

void TestRegister::staffListSaysWhoHasNotHandedIn_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("only"); // --only, or nothing
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("unsaid");
    // These are the expected lines of the register text, with fields padded before each bar. The
    // check below collapses the padding, so column widths do not matter.
    const QStringList everyone { u"Иванов Иван Иванович | 01.02.1970    | советник | Отдел кадров | сдана "_s,
        u"Петров Петр Петрович | 05.06.1965 | консультант | Отдел кадров | неполная"_s,
        u"Сидоров Семен Семенович |  |  |  | сдана с опозданием"_s,
        u"Кузнецов Кузьма Кузьмич |  |  |  | не сдана"_s,
        u"срок сдачи — 30.04.2010, срок публикации на сайте — 24.05.2010"_s };
    QTest::newRow("csv") << u"csv"_s << QString() << everyone << QStringList();
    QTest::newRow("workbook") << u"xlsx"_s << QString() << everyone << QStringList();
    // --only не-сдали keeps only staff members without a statement, and the full register's
    // heading is absent.
    QTest::newRow("who has not handed in")
        << u"csv"_s << u"не-сдали"_s << QStringList { u"Кузнецов Кузьма Кузьмич"_s }
        << QStringList { u"Петров Петр Петрович |"_s, u"Реестр принятых справок"_s };
    // Values of --only are comma-separated and combine: the late official and the incomplete one
    // are shown, the one with no statement is not.
    QTest::newRow("late and incomplete")
        << u"csv"_s << u"с-опозданием,неполные"_s << QStringList { u"Сидоров"_s, u"Петров"_s }
        << QStringList { u"Кузнецов"_s };
}

void TestRegister::staffListSaysWhoHasNotHandedIn()
{
    QFETCH(QString, format);
    QFETCH(QString, only);
    QFETCH(QStringList, said);
    QFETCH(QStringList, unsaid);
    Office office;
    // A third official whose fill date is after the deadline the register states, so he is listed
    // as late. The fourth staff member has no statement at all.
    QVERIFY(save(office.path(u"sidorov.qlt"_s),
        declaration(
            official(u"Сидоров"_s, u"Семен"_s, u"Семенович"_s, u"01.01.1960"_s, u"05.05.2010"_s), u"1"_s)));
    const QString database = office.dir.filePath(u"register.sqlite"_s);
    const QString list = office.dir.filePath(u"staff."_s + format);
    // The list's first row is a header. Two members have birth date, position and department; two
    // have the name only.
    const QList<QStringList> rows { { u"ФИО"_s, u"Дата рождения"_s, u"Должность"_s, u"Подразделение"_s },
        { u"Иванов Иван Иванович"_s, u"01.02.1970"_s, u"советник"_s, u"Отдел кадров"_s },
        { u"Петров Петр Петрович"_s, u"05.06.1965"_s, u"консультант"_s, u"Отдел кадров"_s },
        { u"Сидоров Семен Семенович"_s, QString(), QString(), QString() },
        { u"Кузнецов Кузьма Кузьмич"_s, QString(), QString(), QString() } };
    // The CSV is written as semicolon-separated UTF-8 rows ending in CRLF, with no byte-order
    // mark.
    if (format == u"csv"_s) {
        QByteArray csv;
        for (const QStringList& row : rows)
            csv += row.join(u';').toUtf8() + "\r\n";
        QVERIFY(save(list, csv));
    } else {
        // As a spreadsheet program saves it, the birth dates as dates.
        QJsonArray table;
        for (const QStringList& row : rows)
            table.append(QJsonArray::fromStringList(row));
        // The script turns any value whose first two characters are digits into a datetime, and an
        // empty value into an empty cell, so the program must read both. It prints {} so that
        // success gives a non-null document.
        QVERIFY(!python(uR"(
import json, sys, datetime, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
for row in json.loads(sys.argv[2]):
    ws.append([datetime.datetime.strptime(v, "%d.%m.%Y") if v[:2].isdigit() else (v or None) for v in row])
wb.save(sys.argv[1]); print("{}")
)"_s,
            { list, QString::fromUtf8(QJsonDocument(table).toJson(QJsonDocument::Compact)) })
                     .isNull());
    }
    // staff loads the list into the database for the given year and must count four people.
    const CliRun loaded = runCli({ u"staff"_s, u"--database"_s, database, u"--year"_s, u"2009"_s, list });
    QVERIFY2(loaded.status == 0 && loaded.out.contains(u"Список сотрудников за 2009 год записан в реестр"_s)
            && loaded.out.contains(u"человек — 4"_s),
        qPrintable(loaded.out + loaded.err));
    QStringList arguments { u"register"_s, u"--database"_s, database, office.folder };
    if (!only.isEmpty())
        arguments << u"--only"_s << only;
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, 0);
    QString out = run.out;
    // The program pads columns with spaces. Collapsing any run of spaces before a bar, in both the
    // output and the expectation, makes the comparison ignore widths.
    out.replace(QRegularExpression(u" +\\|"_s), u" |"_s);
    for (const QString& text : said) {
        QString shown = text;
        shown.replace(QRegularExpression(u" +\\|"_s), u" |"_s);
        // trimmed drops the padding after the last field, such as the trailing space of "сдана ".
        QVERIFY2(out.contains(shown.trimmed()), qPrintable(shown + u"\n---\n"_s + run.out));
    }
    for (const QString& text : unsaid)
        QVERIFY2(!out.contains(text), qPrintable(text + u"\n---\n"_s + run.out));
}

void TestRegister::sectionNotReadIsNeverNothingDeclared_data()
{
    // Иванов's statement for 2010 was read from a scan without the symbols of sections 1 and 2.2:
    // its file holds them empty, and only the register knows they were not read.
    QTest::addColumn<QStringList>("arguments"); // after the command; OLD and NEW for compare
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("said"); // in what the command writes, standard error included
    QTest::addColumn<QStringList>("unsaid");
    // Given the folder, the register reports both sections as not read and must never show a 0,00
    // income.
    QTest::newRow("register") << QStringList { u"register"_s, u"new"_s } << 0
                              << QStringList { u"нет: 1, 2.2 не считаны"_s, u"не считан"_s }
                              << QStringList { u"0,00"_s };
    // The register is the record: what it holds stands in it with no file given.
    QTest::newRow("register alone") << QStringList { u"register"_s } << 0
                                    << QStringList { u"нет: 1, 2.2 не считаны"_s, u"new/ivanov.qlt"_s }
                                    << QStringList { u"Петров"_s };
    // Without --include-incomplete the statement is held back with status 1 and no row. petrov's
    // complete statement is still published.
    QTest::newRow("extract")
        << QStringList { u"publish"_s, u"new"_s } << 1
        << QStringList { u"не опубликована: справка Иванов Иван Иванович неполная, не считаны "
                         "разделы 1, 2.2"_s,
               u"Петров"_s }
        << QStringList { u"Иванов Иван Иванович;"_s, u"0,00"_s };
    // With it, the unread sections appear as "сведения не получены" in their columns, never as
    // zero.
    QTest::newRow("extract, incomplete asked for")
        << QStringList { u"publish"_s, u"--include-incomplete"_s, u"new"_s } << 0
        << QStringList { u"Иванов Иван Иванович;Министерство финансов, советник отдела;сведения не получены;"
                         "Квартира;54,3;Россия;нет;;;сведения не получены"_s,
               u"опубликована неполной"_s }
        << QStringList { u"0,00"_s };
    // compare must not treat the empty vehicles line as the car disappearing, nor the empty income
    // as a change.
    QTest::newRow("comparison") << QStringList { u"compare"_s, u"old"_s, u"new"_s } << 0
                                << QStringList { u"2.2 не считан: не сравнивается"_s, u"1 не считан"_s }
                                << QStringList { u"исчезло"_s, u"доход:"_s };
}

void TestRegister::sectionNotReadIsNeverNothingDeclared()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, said);
    QFETCH(QStringList, unsaid);
    QTemporaryDir dir;
    for (const QString& folder : { u"old"_s, u"new"_s })
        QVERIFY(QDir(dir.path()).mkdir(folder));
    const QString database = dir.filePath(u"register.sqlite"_s);
    // Both of this official's statements have a flat and a car. The old folder's copy is complete,
    // so only the new one lacks sections.
    const auto officialWithACar = [](const QString& fillDate) {
        Declaration d = declaration(
            official(u"Иванов"_s, u"Иван"_s, u"Иванович"_s, u"01.02.1970"_s, fillDate), u"1200000"_s);
        d.realEstate.addObject(
            RealEstateKind::Flat, { u"Квартира"_s, u"индивидуальная"_s, u"г. Москва"_s, u"54,3"_s });
        d.vehicles.addObject(VehicleKind::Car, { u"Toyota Camry"_s, u"индивидуальная"_s, u"ГИБДД"_s });
        return d;
    };
    QVERIFY(save(dir.filePath(u"old/ivanov.qlt"_s), officialWithACar(u"20.04.2010"_s)));
    QVERIFY(save(dir.filePath(u"new/petrov.qlt"_s),
        declaration(
            official(u"Петров"_s, u"Петр"_s, u"Петрович"_s, u"05.06.1965"_s, u"21.04.2011"_s), u"1"_s)));

    // As `read` writes it: what was read, the sections not read empty; and recorded.
    const Declaration whole = officialWithACar(u"20.04.2011"_s);
    // This is the reading as the register records it: one line per section, except sections 1 and
    // 2.2, which stay empty to show they were not read.
    office::StatementReading reading;
    for (Section section : kAllSections)
        if (section != Section::Income && section != Section::Vehicles)
            reading.lines[size_t(section)] = writeSectionLine(section, whole, kSystem);
    // The saved file drops income and vehicles too, so the file and the record agree on what was
    // read.
    Declaration written = whole;
    written.income = {};
    written.vehicles = {};
    const QString file = dir.filePath(u"new/ivanov.qlt"_s);
    QVERIFY(save(file, written));
    {
        // The database is opened inside its own block, so it is closed before the CLI opens the
        // same file.
        Result<std::unique_ptr<office::RegisterDatabase>> reg
            = office::RegisterDatabase::open(office::parseRegisterLocation(database).value());
        QVERIFY(reg.ok());
        const Result<office::RecordOutcome> recorded = reg.value()->record(reading);
        QVERIFY(recorded.ok());
        // noteFile ties the recorded statement to the file's content and path. This is how the
        // register can later name new/ivanov.qlt when no folder is given.
        QVERIFY(reg.value()->noteFile(recorded.value().statement, fileContent(written), file).ok());
    }

    // Output goes to a CSV whose content is added to what is checked. Later arguments that are not
    // options are folder names under the test's root.
    QStringList args { arguments.first(), u"--database"_s, database, u"-o"_s, dir.filePath(u"out.csv"_s) };
    for (const QString& a : arguments.mid(1))
        args.append(a.startsWith(u'-') ? a : dir.filePath(a));
    if (arguments.first() == u"compare"_s)
        args.remove(3, 2); // its text says more than its table
    const CliRun run = runCli(args);
    // Standard output, standard error and the CSV are checked together, because a given wording
    // may land in any of them.
    QString all = run.out + run.err;
    QFile csv(dir.filePath(u"out.csv"_s));
    if (csv.open(QIODevice::ReadOnly))
        all += QString::fromUtf8(csv.readAll());
    QCOMPARE(run.status, status);
    for (const QString& text : said)
        QVERIFY2(all.contains(text), qPrintable(text + u"\n---\n"_s + all));
    for (const QString& text : unsaid)
        QVERIFY2(!all.contains(text), qPrintable(text + u"\n---\n"_s + all));
}

void TestRegister::privateTextIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("found");
    const int estate = int(FreeText::RealEstate);
    const int vehicle = int(FreeText::Vehicle);
    const int position = int(FreeText::Position);
    // kept is what may be published, and found is the kind of private data detected. An empty
    // found means the text passes unchanged.
    QTest::newRow("an address after the kind")
        << u"Нежилое помещение, г. Москва, ул. Тверская, д. 1, пом. 5"_s << estate << u"Нежилое помещение"_s
        << u"адрес"_s;
    QTest::newRow("a plate and a VIN") << u"Лада Гранта, г/н А123ВС77, VIN XTA219000Y0123456"_s << vehicle
                                       << u"Лада Гранта"_s << u"госномер"_s;
    QTest::newRow("a plate without a word")
        << u"Лада Гранта а 777 аа 799"_s << vehicle << u"Лада Гранта"_s << u"госномер"_s;
    QTest::newRow("a VIN without a word")
        << u"Toyota Camry XTA219000Y0123456"_s << vehicle << u"Toyota Camry"_s << u"VIN"_s;
    QTest::newRow("a postal code") << u"Гараж 123456 Москва"_s << estate << u"Гараж"_s
                                   << u"почтовый индекс"_s;
    // Text that is only an address keeps nothing at all.
    QTest::newRow("nothing but an address") << u"ул. Ленина, д. 5"_s << estate << QString() << u"адрес"_s;
    // Six digits after a make are a model number here, not a postal code.
    QTest::newRow("a model number is not a postal code")
        << u"КамАЗ 654115"_s << vehicle << u"КамАЗ 654115"_s << QString();
    QTest::newRow("a make") << u"Toyota Land Cruiser 200"_s << vehicle << u"Toyota Land Cruiser 200"_s
                            << QString();
    QTest::newRow("a house is not an address")
        << u"Жилой дом в деревне"_s << estate << u"Жилой дом в деревне"_s << QString();
    // A town named inside an employer's name is part of the position and stays.
    QTest::newRow("an employer's town") << u"Управление ФНС по г. Москве, начальник отдела"_s << position
                                        << u"Управление ФНС по г. Москве, начальник отдела"_s << QString();
    QTest::newRow("a street in a position")
        << u"ООО «Ромашка», ул. Ленина, д. 5, директор"_s << position << u"ООО «Ромашка»"_s << u"адрес"_s;
}

void TestRegister::privateTextIsCut()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, kept);
    QFETCH(QString, found);
    // Both what is kept and what was found are compared, so a correct cut under the wrong label
    // also fails.
    const PrivateText checked = privateTextIn(text, FreeText(kind));
    QCOMPARE(checked.kept, kept);
    QCOMPARE(checked.found, found);
}

void TestRegister::extractNamesWhatItCannotPublishAsIs()
{
    Office office;
    // Петров's flat has an address that names no place; Иванов's car is typed with its plate; the
    // son is of age at the end of the reporting year.
    office.petrov.realEstate = {};
    office.petrov.realEstate.addObject(
        RealEstateKind::Flat, { u"Квартира"_s, u"индивидуальная"_s, u"ул. Ленина, д. 5, кв. 3"_s, u"40"_s });
    QVERIFY(save(office.path(u"petrov.qlt"_s), office.petrov));
    office.ivanov.vehicles = {};
    office.ivanov.vehicles.addObject(
        VehicleKind::Car, { u"Лада Гранта, г/н А123ВС77"_s, u"индивидуальная"_s, u"ГИБДД"_s });
    QVERIFY(save(office.path(u"ivanov-2.qlt"_s), office.ivanov));
    // The earlier birth date makes the son of age by the end of the reporting year, which the
    // extract has to report.
    office.son.title.relativeBirthDate = u"10.10.1990"_s;
    QVERIFY(save(office.path(u"son.qlt"_s), office.son));
    QTemporaryDir out;
    const QString page = out.filePath(u"site.html"_s);

    // Nothing is written while a country is unknown; the object is named, each problem on one line.
    const CliRun stopped = runCli({ u"publish"_s, u"-o"_s, page, office.folder });
    // By default, a country that cannot be found stops the whole extract with status 1.
    QCOMPARE(stopped.status, 1);
    // Nothing is written at all, not even a partial page.
    QVERIFY(!QFile::exists(page));
    QVERIFY2(
        stopped.err.contains(u"справка Петров Петр Петрович, раздел 2.1, строка 1, страна: страна объекта "
                             u"«Квартира» не определена по адресу «ул. Ленина, д. 5, кв. 3»"_s),
        qPrintable(stopped.err));
    QVERIFY(stopped.err.contains(u"--country-unknown=warn"_s));
    // Each problem appears once: a set built from the lines is as large as the list.
    const QStringList lines = stopped.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());

    // --country-unknown=warn publishes anyway, showing the country as not given.
    const CliRun warned = runCli({ u"publish"_s, u"--country-unknown=warn"_s, u"-o"_s, page, office.folder });
    QCOMPARE(warned.status, 0);
    QFile written(page);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    QVERIFY(html.contains(u"страна не указана"_s));
    // The plate is cut from the make, and the part before it is published.
    QVERIFY(html.contains(u"Лада Гранта"_s) && !html.contains(u"А123ВС77"_s));
    QVERIFY2(
        warned.err.contains(u"справка Иванов Иван Иванович, раздел 2.2, строка 1, марка: «Лада Гранта, г/н "
                            u"А123ВС77» похоже на госномер — опубликовано «Лада Гранта»"_s),
        qPrintable(warned.err));
    QVERIFY(warned.err.contains(u"родился 10.10.1990: на 31.12.2009 уже 18 лет"_s));
    // The extract is public: a web server must be able to read it.
    QCOMPARE(QFileInfo(page).permissions() & QFile::ReadOther, QFile::ReadOther);

    // The officer names the country and lets the text through.
    const CliRun settled = runCli({ u"publish"_s, u"--country"_s, u"ул. Ленина=Италия"_s, u"--allow-text"_s,
        u"-o"_s, page, office.folder });
    // --country maps an address text to a country, here the address that named no place.
    // --allow-text publishes the free text as typed.
    QCOMPARE(settled.status, 0);
    // The file is closed and reopened, so the rewritten page is read from its start.
    written.close();
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString allowed = QString::fromUtf8(written.readAll());
    // The country now fills its own table cell.
    QVERIFY(allowed.contains(u"<td>Италия</td>"_s));
    QVERIFY(allowed.contains(u"А123ВС77"_s));
}

void TestRegister::figuresAreRounded()
{
    Office office;
    // 4168307,5 − 3913986,4 = 254321,1, which is 6.4977 % of the old figure; it is shown rounded
    // to one decimal as +6,5 %.
    Declaration last = office.ivanovLastYear(u"3913986,4"_s);
    office.ivanov.income.amounts[0] = u"4168307,5"_s;
    office.ivanov.income.otherIncomes.clear();
    const QString lastPath = office.dir.filePath(u"last.qlt"_s);
    QVERIFY(save(lastPath, last));
    QVERIFY(save(office.path(u"ivanov-2.qlt"_s), office.ivanov));
    const CliRun run = runCli({ u"compare"_s, lastPath, office.path(u"ivanov-2.qlt"_s) });
    QVERIFY2(run.out.contains(u"разница +254 321,10\u00A0руб. (+6,5\u00A0%)"_s), qPrintable(run.out));
    QTemporaryDir out;
    const QString csv = out.filePath(u"changes.csv"_s);
    QCOMPARE(runCli({ u"compare"_s, u"-o"_s, csv, lastPath, office.path(u"ivanov-2.qlt"_s) }).status, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The CSV's second line is the income row. From the seventh column on come old, new,
    // difference and percent, with two decimals for money and one for the percent.
    const QStringList income = QString::fromUtf8(file.readAll()).split(u"\r\n"_s).value(1).split(u';');
    QCOMPARE(income.mid(6), (QStringList { u"3913986,40"_s, u"4168307,50"_s, u"254321,10"_s, u"6,5"_s }));
}

void TestRegister::extractForAContentSystem()
{
    Office office;
    QTemporaryDir out;
    const QString json = out.filePath(u"site.json"_s);
    QCOMPARE(runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, json, office.folder }).status, 0);
    // jsonschema first checks that the schema itself is valid Draft 2020-12, then lists every
    // error of the extract against it. The data is echoed back for the checks below.
    const QJsonObject checked = python(uR"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
data = json.load(open(sys.argv[2]))
jsonschema.Draft202012Validator.check_schema(schema)
errors = [e.message for e in jsonschema.Draft202012Validator(schema).iter_errors(data)]
print(json.dumps({"errors": errors, "data": data}))
)"_s,
        { QStringLiteral(QUILLET_DOCS_DIR "/published-extract.schema.json"), json })
                                    .object();
    QCOMPARE(checked.value(u"errors"_s).toArray(), QJsonArray());
    // The path years → officials follows the schema's nesting. The first official of the first
    // year is the first block of the extract.
    const QJsonObject ivanov = checked.value(u"data"_s)[u"years"_s][0][u"officials"_s][0].toObject();
    QCOMPARE(ivanov.value(u"name"_s).toString(), u"Иванов Иван Иванович"_s);
    QCOMPARE(ivanov.value(u"incomeValue"_s).toDouble(), 1500000.5);
    QCOMPARE(ivanov.value(u"realEstateOwned"_s).toArray().size(), 2);
    QCOMPARE(ivanov.value(u"relatives"_s).toArray().size(), 3);
    QCOMPARE(ivanov.value(u"relatives"_s)[0][u"relation"_s].toString(), u"Супруга"_s);
    QCOMPARE(ivanov.value(u"relatives"_s)[0][u"realEstateInUse"_s][0][u"country"_s].toString(), u"Украина"_s);
    // Петров's 4.2 was not read: nothing of it is published, and what was read is.
    const QJsonObject petrov = checked.value(u"data"_s)[u"years"_s][0][u"officials"_s][1].toObject();
    // Only the sections that were read appear for petrov, and his owned flat keeps its country.
    QCOMPARE(petrov.value(u"realEstateOwned"_s)[0][u"country"_s].toString(), u"Болгария"_s);
    QFile data(json);
    QVERIFY(data.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(data.readAll());
    for (const QString& secret : { u"Мария"_s, u"Тверская"_s, u"38000012345"_s, u"Продажа автомобиля"_s })
        QVERIFY2(!text.contains(secret), qPrintable(secret));

    // The tables alone, for a page the site makes: no page around them, no style of their own.
    const QString fragment = out.filePath(u"table.html"_s);
    // --fragment writes only the tables, for a site's own page to wrap.
    QCOMPARE(
        runCli({ u"publish"_s, u"--include-incomplete"_s, u"--fragment"_s, u"-o"_s, fragment, office.folder })
            .status,
        0);
    QFile part(fragment);
    QVERIFY(part.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(part.readAll());
    QVERIFY(html.startsWith(u"<div class=\"wrap\""_s));
    for (const QString& absent : { u"<html"_s, u"<head"_s, u"<style"_s, u"style="_s, u"<body"_s })
        QVERIFY2(!html.contains(absent), qPrintable(absent));
    QVERIFY(html.contains(u"<th scope=\"row\" class=\"person\""_s));
    QVERIFY(html.contains(u"<caption"_s));

    // What is published can be read by everyone; the office's own files stay the user's.
    QCOMPARE(QFileInfo(json).permissions() & QFile::ReadOther, QFile::ReadOther);
    QCOMPARE(QFileInfo(fragment).permissions() & QFile::ReadOther, QFile::ReadOther);
    const QString reg = out.filePath(u"register.csv"_s);
    QCOMPARE(runCli({ u"register"_s, u"-o"_s, reg, office.folder }).status, 0);
    // The register is the office's own file: neither the group nor others may read it.
    QCOMPARE(QFileInfo(reg).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

namespace {

// The office with more officials, one with a long position and one with a Latin name: a table
// longer than a page.
void addOfficials(Office& office, int count = 30)
{
    // Thirty surnames. Beyond the first thirty officials the list repeats, and the Latin name is
    // then replaced, so it appears only once.
    const QStringList surnames { u"Алексеев"_s, u"Борисов"_s, u"Васильев"_s, u"Григорьев"_s, u"Дмитриев"_s,
        u"Егоров"_s, u"Жуков"_s, u"Захаров"_s, u"Ильин"_s, u"Козлов"_s, u"Лебедев"_s, u"Морозов"_s,
        u"Никитин"_s, u"Орлов"_s, u"Павлов"_s, u"Романов"_s, u"Соколов"_s, u"Тихонов"_s, u"Уваров"_s,
        u"Федоров"_s, u"Харитонов"_s, u"Цветков"_s, u"Чернов"_s, u"Шаров"_s, u"Щукин"_s, u"Юдин"_s,
        u"Яковлев"_s, u"Абрамов"_s, u"Беляев"_s, u"Smith"_s };
    // First names change every thirty officials, and every one contains Олег. The print test finds
    // the officials' lines by that word.
    const QStringList names { u"Олег"_s, u"Олег Игорь"_s, u"Олег Павел"_s };
    for (int i = 0; i < count; ++i) {
        // Only the first pass over the list keeps the Latin name. Later passes, at i = 59 and 89
        // for 90 officials, give Смирнов.
        const QString surname = surnames[i % surnames.size()] == u"Smith"_s && i >= surnames.size()
            ? u"Смирнов"_s
            : surnames[i % surnames.size()];
        // The income is 500000 + 1000·i, so for i below 100 every amount prints as 5xx 000,00, the
        // pattern the print test matches. For example, i = 42 gives 542 000,00.
        Declaration d = declaration(
            official(surname, surname == u"Smith"_s ? u"John"_s : names[(i / surnames.size()) % names.size()],
                QString(), u"01.01.1970"_s, u"20.04.2010"_s),
            QString::number(500000 + 1000 * i));
        // The official at index 3 gets a position long enough to wrap over several lines of its
        // cell.
        if (i == 3)
            d.title.workPlace
                = u"Министерство финансов Российской Федерации, Департамент бюджетной политики в "
                  u"сфере государственной службы и оплаты труда, заместитель начальника отдела "
                  u"методологии и мониторинга"_s;
        // Each flat has the area 13,25. The workbook test finds that cell by value to read its
        // number format.
        d.realEstate.addObject(
            RealEstateKind::Flat, { u"Квартира"_s, u"индивидуальная"_s, u"г. Москва"_s, u"13,25"_s });
        QVERIFY(save(office.path(u"extra-%1.qlt"_s.arg(i)), d));
    }
}

// With QUILLET_KEEP_EXTRACT set, what the rendering tests made is kept in that folder, to be
// looked at (the pictures of the README are made so).
void keep(const QString& path, const QString& name)
{
    // An unset or empty variable means nothing is kept.
    const QString folder = qEnvironmentVariable("QUILLET_KEEP_EXTRACT");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(QDir(folder).filePath(name));
    QFile::copy(path, QDir(folder).filePath(name));
}

// Runs a program to its end; false with its output told when it fails or takes too long.
bool runTool(const QString& program, const QStringList& args, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, args);
    // A crash counts as failure as well as a non-zero exit. The tool gets three minutes.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << program << args.join(u' ') << process.readAllStandardError();
        return false;
    }
    // The output is read only when the caller asked for it.
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

} // namespace

void TestRegister::workbookPrintsOnLandscapePages()
{
    Office office;
    // Ninety more officials make the table longer than one printed page.
    addOfficials(office, 90);
    QTemporaryDir out;
    const QString book = out.filePath(u"site.xlsx"_s);
    QCOMPARE(runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, book, office.folder }).status, 0);
    // What the spreadsheet program is told: landscape A4, one page wide, the header on every page.
    const QJsonObject setup = python(uR"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
area = [c for row in ws.iter_rows() for c in row if c.value == 13.25]
print(json.dumps({"orientation": ws.page_setup.orientation, "paper": ws.page_setup.paperSize,
  "fitWidth": int(ws.page_setup.fitToWidth or 1), "fitHeight": int(ws.page_setup.fitToHeight or 0),
  "fit": ws.sheet_properties.pageSetUpPr.fitToPage, "titles": ws.print_title_rows,
  "areaFormat": area[0].number_format if area else ""}))
)"_s,
        { book })
                                  .object();
    QCOMPARE(setup.value(u"orientation"_s).toString(), u"landscape"_s);
    QCOMPARE(setup.value(u"paper"_s).toInt(), 9);
    QCOMPARE(setup.value(u"fitWidth"_s).toInt(), 1); // the default, left out of the file
    // The script turned an unset fitToHeight into 0, meaning as many pages tall as needed.
    QCOMPARE(setup.value(u"fitHeight"_s).toInt(), 0);
    QVERIFY(setup.value(u"fit"_s).toBool());
    // Rows 2 and 3, the two header rows, repeat on every printed page; the caption in row 1 does
    // not.
    QCOMPARE(setup.value(u"titles"_s).toString(), u"$2:$3"_s);
    QCOMPARE(setup.value(u"areaFormat"_s).toString(), u"0.00"_s); // 13,25 is shown as declared

    // And what a spreadsheet program prints of it.
    const QString profile = QUrl::fromLocalFile(out.filePath(u"office-profile"_s)).toString();
    // A profile in the test's own folder keeps soffice from reading or changing the user's
    // settings.
    QVERIFY(runTool(u"soffice"_s,
        { u"-env:UserInstallation="_s + profile, u"--headless"_s, u"--norestore"_s, u"--convert-to"_s,
            u"pdf"_s, u"--outdir"_s, out.path(), book }));
    // soffice names the converted file after the workbook, with a .pdf extension.
    const QString pdf = out.filePath(u"site.pdf"_s);
    keep(book, u"site.xlsx"_s);
    keep(pdf, u"site.pdf"_s);
    QByteArray info;
    QVERIFY(runTool(u"pdfinfo"_s, { pdf }, &info));
    const QRegularExpressionMatch pages
        = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(info));
    QVERIFY(pages.hasMatch());
    const int count = pages.captured(1).toInt();
    // Ninety-six lines on landscape pages are expected to take between two and four pages.
    QVERIFY2(count >= 2 && count <= 4, qPrintable(QString::fromUtf8(info)));
    QString all;
    // Each page is extracted on its own with -layout, which keeps each table row on one text line.
    for (int page = 1; page <= count; ++page) {
        QByteArray text;
        QVERIFY(runTool(u"pdftotext"_s,
            { u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-layout"_s, pdf, u"-"_s },
            &text));
        const QString shown = QString::fromUtf8(text);
        all += shown;
        QByteArray box;
        QVERIFY(runTool(
            u"pdfinfo"_s, { u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), pdf }, &box));
        const QRegularExpressionMatch size
            = QRegularExpression(u"Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"_s)
                  .match(QString::fromUtf8(box));
        QVERIFY(size.hasMatch());
        // A width greater than the height, in points, means the page is landscape.
        QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), "landscape");
        // Every page carries the header, first column to last: the table is one page wide.
        QVERIFY2(shown.contains(u"Фамилия, имя"_s) && shown.contains(u"марка"_s), qPrintable(shown));
        // Each official's name stands on the page of their figures: name and amount on one line.
        for (const QString& line : shown.split(u'\n'))
            if (line.contains(u"Олег"_s))
                QVERIFY2(line.contains(QRegularExpression(u"5\\d\\d[ ,.\u00a0]?\\d\\d\\d[,.]00"_s)),
                    qPrintable(line));
    }
    // The long position wraps inside its cell, to its last word.
    QVERIFY(all.contains(u"мониторинга"_s));
    // The Latin name is printed as written, surname first.
    QVERIFY(all.contains(u"Smith John"_s));
}

void TestRegister::pageReadsOnAPhone_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("a desktop") << 1400;
    QTest::newRow("a phone") << 400;
}

void TestRegister::pageReadsOnAPhone()
{
    QFETCH(int, width);
    Office office;
    // The default of thirty officials is enough for the table to overflow a phone's width.
    addOfficials(office);
    QTemporaryDir out;
    const QString page = out.filePath(u"site.html"_s);
    QCOMPARE(runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, page, office.folder }).status, 0);
    // The page in a frame as wide as the screen (a browser window has a least width of its own),
    // scrolled to the table's right end, measured by the browser itself.
    const QString frame = out.filePath(u"frame.html"_s);
    // The frame page loads the extract in an iframe of the given width, measures it once loaded,
    // and stores the result as JSON in a body attribute, which --dump-dom then prints.
    QVERIFY(save(frame,
        uR"(<!DOCTYPE html><html><body style="margin:0">
<iframe id="f" src="site.html" style="border:0;width:%1px;height:900px"></iframe>
<script>
document.getElementById('f').onload = () => {
  const d = document.getElementById('f').contentDocument, w = %1;
  const wrap = d.querySelector('.wrap'), caption = d.querySelector('caption');
  const scrolls = wrap.scrollWidth > wrap.clientWidth + 1;
  wrap.scrollLeft = wrap.scrollWidth;
  const c = caption.getBoundingClientRect(), r = wrap.getBoundingClientRect();
  const people = [...d.querySelectorAll('th[scope=row]')].slice(0, 5).map(p => p.getBoundingClientRect());
  document.body.setAttribute('data-result', JSON.stringify({
    scrolls, captionInside: c.left >= -1 && c.right <= w + 1, captionLines: c.height,
    namesInSight: people.length == 5
      && people.every(p => p.left >= r.left - 1 && p.right <= r.right + 1 && p.width > 40)}));
};
</script></body></html>)"_s.arg(width)
            .toUtf8()));
    QByteArray dom;
    // Access between local files is allowed so the script can read the framed document. The
    // virtual time budget lets the load handler run before the DOM is dumped, and the 1600-pixel
    // window is wider than either frame.
    QVERIFY(runTool(u"chromium"_s,
        { u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--allow-file-access-from-files"_s,
            u"--window-size=1600,1000"_s, u"--virtual-time-budget=5000"_s, u"--dump-dom"_s,
            QUrl::fromLocalFile(frame).toString() },
        &dom));
    const QRegularExpressionMatch found
        = QRegularExpression(u"data-result=\"([^\"]*)\""_s).match(QString::fromUtf8(dom));
    QVERIFY2(found.hasMatch(), dom.constData());
    keep(page, u"site.html"_s);
    // The attribute's quotes come back as &quot; in the dumped DOM and are turned back into quotes
    // before parsing.
    const QJsonObject result
        = QJsonDocument::fromJson(found.captured(1).replace(u"&quot;"_s, u"\""_s).toUtf8()).object();
    QVERIFY2(result.value(u"captionInside"_s).toBool(), qPrintable(found.captured(1)));
    QVERIFY2(result.value(u"namesInSight"_s).toBool(), qPrintable(found.captured(1)));
    // A desktop shows the whole table; a phone scrolls it, the caption wrapped.
    QCOMPARE(result.value(u"scrolls"_s).toBool(), width < 1000);
    // A caption more than 40 pixels tall has wrapped onto several lines in the narrow frame.
    if (width < 1000)
        QVERIFY(result.value(u"captionLines"_s).toDouble() > 40);
}

// Creates the application object and runs every slot of TestRegister in its declared order.
QTEST_MAIN(TestRegister)
#include "tst_register.moc"

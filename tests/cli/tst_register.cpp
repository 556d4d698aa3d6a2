#include "Commands.h"

#include "quillet/Countries.h"
#include "quillet/Cp1251.h"
#include "quillet/DeclarationFile.h"
#include "quillet/RecordText.h"
#include "quillet/Register.h"
#include "quillet/SystemInfo.h"
#include "quillet/office/RegisterDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/time.h>

using namespace quillet;
using namespace Qt::StringLiterals;

namespace {

struct Run {
    int status = 0;
    QString out;
    QString err;
};

Run runCli(const QStringList& args)
{
    Run run;
    QByteArray none;
    QBuffer in(&none);
    in.open(QIODevice::ReadOnly);
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = cli::run(args, in, out, err);
    out.flush();
    err.flush();
    return run;
}

const SystemInfo kSystem { u"Linux,6.1.0"_s, QString() };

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

bool save(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool save(const QString& path, const Declaration& d)
{
    return save(path, fileContent(d));
}

// The same file with one section's line cut down to the person block, as a statement read back
// without that section's barcode.
QByteArray withoutSection(const Declaration& d, Section section)
{
    QStringList lines = writeDeclaration(d, kSystem).split(u"\r\n"_s);
    lines[int(section)] = separateLine(lines[int(section)]).personBlock;
    return hexEncode(toCp1251(lines.join(u"\r\n"_s)));
}

// Two officials of 2009: Иванов with a wife and two minor children, his own statement handed in
// twice (corrected); Петров alone, with a flat abroad and a section missing from his statement.
struct Office {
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
        folder = dir.filePath(u"2010"_s);
        QDir().mkpath(folder);
        const TitlePage iv
            = official(u"Иванов"_s, u"Иван"_s, u"Иванович"_s, u"01.02.1970"_s, u"28.04.2010"_s);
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
        ivanovFirst = declaration(iv, u"1100000"_s);
        ivanovFirst.title.fillDate = u"15.04.2010"_s;

        wife
            = declaration(relative(iv, u"супруги"_s, u"Иванова"_s, u"Мария"_s, u"03.04.1972"_s), u"450000"_s);
        wife.table(Section::RealEstateInUse).rows = { { { u"Квартира"_s, u"бессрочное"_s,
            u"фактическое предоставление"_s, u"Украина, г. Киев, ул. Крещатик, 5"_s, u"61,5"_s } } };
        son = declaration(
            relative(iv, u"несовершеннолетнего сына"_s, u"Иванов"_s, u"Петр"_s, u"10.10.2005"_s), QString());
        daughter = declaration(
            relative(iv, u"несовершеннолетней дочери"_s, u"Иванова"_s, u"Анна"_s, u"20.12.2008"_s),
            QString());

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
        QVERIFY(save(path(u"petrov.qlt"_s), withoutSection(petrov, Section::Securities)));
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }
};

// Runs Python (Debian's, with its openpyxl and lxml) on a script; its standard output as JSON.
QJsonDocument python(const QString& script, const QStringList& args)
{
    QProcess process;
    process.start(u"/usr/bin/python3"_s, QStringList { u"-c"_s, script } + args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning().noquote() << process.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput());
}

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
};

void TestRegister::registerListsEveryStatement()
{
    Office office;
    const StatementRegister reg = readRegister({ office.folder });
    QVERIFY2(reg.problems.isEmpty(), qPrintable(reg.problems.value(0).text));
    const ReportTable table = registerTable(reg);
    QCOMPARE(table.rows.size(), 6);
    // The official's own statements first (both listed, the later one in force), then the wife,
    // then the children by birth date; then the next official.
    QCOMPARE(column(table, 2),
        (QStringList { u"сам служащий"_s, u"сам служащий"_s, u"Иванова Мария Иванович"_s,
            u"Иванов Петр Иванович"_s, u"Иванова Анна Иванович"_s, u"сам служащий"_s }));
    QCOMPARE(column(table, 3),
        (QStringList { QString(), QString(), u"супруги"_s, u"несовершеннолетнего сына"_s,
            u"несовершеннолетней дочери"_s, QString() }));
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
    QCOMPARE(table.rows[1].cells[7].number, std::optional<double>(1500000.5));
    // Objects, vehicles, accounts, obligations of the statement in force.
    QCOMPARE((QStringList { table.rows[1].cells[8].text, table.rows[1].cells[9].text,
                 table.rows[1].cells[10].text, table.rows[1].cells[11].text }),
        (QStringList { u"2"_s, u"1"_s, u"1"_s, u"1"_s }));
    // One block per official and year: the year and the official stand once over the block.
    QCOMPARE(table.rows[0].cells[1].text, u"Иванов Иван Иванович, 01.02.1970"_s);
    QCOMPARE(table.rows[0].cells[1].rowSpan, 5);
    QCOMPARE(table.rows[4].cells[1].rowSpan, 0);
    QVERIFY(table.rows[5].blockStart);
    QCOMPARE(table.rows[5].cells[1].text, u"Петров Петр Петрович, 05.06.1965"_s);
    QCOMPARE(table.rows[5].cells[0].text, u"2009"_s);

    const Run run = runCli({ u"register"_s, office.folder });
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    QVERIFY(run.out.contains(u"нет, заменена справкой от 28.04.2010"_s));
}

void TestRegister::extractPublishesOnlyWhatItMay()
{
    Office office;
    const Result<CountryNames>& countries = CountryNames::installed();
    QVERIFY2(countries.ok(), qPrintable(countries.error().message));
    const StatementRegister reg = readRegister({ office.folder });
    // Петров's statement lacks section 4.2: published only when asked for, and told.
    QList<RegisterProblem> problems;
    const QList<ReportTable> tables = publishedTables(reg, countries.value(), problems, true);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].text.contains(
                 u"опубликована неполной: у справки Петров Петр Петрович не считаны разделы 4.2"_s)
            && !problems[0].skipped,
        qPrintable(problems[0].text));
    QCOMPARE(tables.size(), 1);
    const ReportTable& t = tables.first();
    QVERIFY(t.caption.contains(u"с 1 января 2009 г. по 31 декабря 2009 г."_s));
    // Иванов: two objects, so two lines; the wife, the son, the daughter one each; Петров one.
    QCOMPARE(column(t, 1),
        (QStringList { u"Иванов Иван Иванович"_s, QString(), u"Супруга"_s, u"Несовершеннолетний ребенок"_s,
            u"Несовершеннолетний ребенок"_s, u"Петров Петр Петрович"_s }));
    QCOMPARE(column(t, 0), (QStringList { u"1"_s, QString(), QString(), QString(), QString(), u"2"_s }));
    QCOMPARE(t.rows[0].cells[0].rowSpan, 5);
    QCOMPARE(t.rows[0].cells[2].text, u"Министерство финансов, советник отдела"_s);
    QCOMPARE(t.rows[0].cells[2].rowSpan, 5);
    QCOMPARE(t.rows[0].cells[1].rowSpan, 2);
    QCOMPARE(column(t, 3),
        (QStringList {
            u"1 500 000,50"_s, QString(), u"450 000,00"_s, u"0,00"_s, u"0,00"_s, u"800 000,00"_s }));
    // Real estate owned: kind, area, country; in use the same; vehicles: kind and make.
    QCOMPARE(column(t, 4),
        (QStringList { u"Земельный участок"_s, u"Квартира"_s, u"нет"_s, u"нет"_s, u"нет"_s, u"Квартира"_s }));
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
    const Run run = runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, page, office.folder });
    QCOMPARE(run.status, 0);
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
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
    QTest::newRow("lower case, ё written е")
        << u"соединенное королевство, Лондон"_s << u"Соединённое Королевство"_s;
    QTest::newRow("the longer name wins") << u"Гвинея-Бисау, Бисау"_s << u"Гвинея-Бисау"_s;
    QTest::newRow("official name, short one shown") << u"Республика Беларусь, г. Минск"_s << u"Беларусь"_s;
    QTest::newRow("a country's name inside a word") << u"Омская область, г. Омск"_s << u"Россия"_s;
    QTest::newRow("a country named later") << u"г. Москва, посольство Франции"_s << u"Россия"_s;
}

void TestRegister::countryComesFromTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, country);
    const Result<CountryNames>& names = CountryNames::installed();
    QVERIFY2(names.ok(), qPrintable(names.error().message));
    QVERIFY(names.value().size() > 200);
    QCOMPARE(names.value().countryOfAddress(address), country);
}

void TestRegister::countryListThatCannotBeRead_data()
{
    QTest::addColumn<QString>("list"); // relative: in a fresh folder
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("listFails");
    QTest::addColumn<QString>("reason");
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
    QFile other(dir.filePath(u"other.json"_s));
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("{}") == 2);
    other.close();
    const QString listPath = QDir(dir.path()).filePath(list);
    const QString translationPath = QDir(dir.path()).filePath(translation);
    const Result<CountryNames> names = CountryNames::load(listPath, translationPath);
    QVERIFY(!names.ok());
    const QString failed = listFails ? listPath : translationPath;
    QCOMPARE(names.error().subject, failed);
    QCOMPARE(names.error().message,
        u"Не удалось прочитать список стран \"%1\" (пакет iso-codes): %2"_s.arg(failed, reason));
}

void TestRegister::spreadsheetReadsBackIndependently()
{
    Office office;
    QTemporaryDir out;
    const QString book = out.filePath(u"site.xlsx"_s);
    QCOMPARE(runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, book, office.folder }).status, 0);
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
    QCOMPARE(sheet.value(u"title"_s).toString(), u"2009"_s);
    QCOMPARE(sheet.value(u"freeze"_s).toString(), u"A4"_s); // caption and the two header rows stay
    const QJsonArray rows = sheet.value(u"rows"_s).toArray();
    QCOMPARE(rows.size(), 3 + 6);
    QCOMPARE(
        rows[1].toArray()[4].toString(), u"Объекты недвижимости, принадлежащие на праве собственности"_s);
    QCOMPARE(rows[2].toArray()[5].toString(), u"площадь (кв. м)"_s);
    const QJsonArray first = rows[3].toArray();
    QCOMPARE(first[0].toDouble(), 1.0);
    QCOMPARE(first[1].toString(), u"Иванов Иван Иванович"_s);
    QVERIFY(first[3].isDouble()); // numbers as numbers
    QCOMPARE(first[3].toDouble(), 1500000.5);
    QCOMPARE(rows[4].toArray()[5].toDouble(), 54.3);
    QCOMPARE(rows[5].toArray()[1].toString(), u"Супруга"_s);
    QCOMPARE(rows[8].toArray()[6].toString(), u"Болгария"_s);
    const QJsonArray merged = sheet.value(u"merged"_s).toArray();
    for (const QString& range : { u"A4:A8"_s, u"C4:C8"_s, u"B4:B5"_s, u"D4:D5"_s, u"E2:G2"_s, u"A2:A3"_s })
        QVERIFY2(merged.contains(range), qPrintable(range));
    // Column widths follow the text: the position is wider than the number.
    const QJsonObject widths = sheet.value(u"widths"_s).toObject();
    QVERIFY(widths.value(u"C"_s).toDouble() > 30);
    QVERIFY(widths.value(u"A"_s).toDouble() < 10);
}

void TestRegister::pageIsASemanticTable()
{
    Office office;
    QTemporaryDir out;
    const QString page = out.filePath(u"site.html"_s);
    QCOMPARE(runCli({ u"publish"_s, u"--include-incomplete"_s, u"-o"_s, page, office.folder }).status, 0);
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
    QCOMPARE(head[0].toArray()[0].toArray()[0].toString(), u"col"_s);
    QCOMPARE(head[0].toArray()[0].toArray()[2].toString(), u"2"_s);
    QCOMPARE(head[0].toArray()[4].toArray()[0].toString(), u"colgroup"_s);
    QCOMPARE(head[0].toArray()[4].toArray()[1].toString(), u"3"_s);
    QCOMPARE(head[1].toArray().size(), 8);
    // One tbody per official; each person's name a row header spanning their lines.
    const QJsonArray bodies = html.value(u"bodies"_s).toArray();
    QCOMPARE(bodies.size(), 2);
    const QJsonArray ivanov = bodies[0].toArray();
    QCOMPARE(ivanov.size(), 5);
    const QJsonArray firstRow = ivanov[0].toArray();
    QCOMPARE(firstRow[0].toArray()[2].toString(), u"5"_s); // № over the block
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
    QVERIFY(save(office.path(u"petrov.qlt"_s), office.petrov));
    QTemporaryDir out;
    const QString csv = out.filePath(u"register.csv"_s);
    QCOMPARE(runCli({ u"publish"_s, u"-o"_s, csv, office.folder }).status, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8 that Excel recognises
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    QCOMPARE(lines[0].split(u';').size(), 12);
    QVERIFY(lines[0].startsWith(u"№ п/п;Фамилия, имя, отчество;Должность;"_s));
    QCOMPARE(lines[1].split(u';').mid(0, 6),
        (QStringList { u"1"_s, u"Иванов Иван Иванович"_s, u"Министерство финансов, советник отдела"_s,
            u"1500000,50"_s, u"Земельный участок"_s, u"1200"_s }));
    QVERIFY2(lines[6].startsWith(
                 u"2;Петров Петр Петрович;\"'=HYPERLINK(\"\"http://x\"\";\"\"a\"\")\";800000,00;"_s),
        qPrintable(lines[6]));
}

void TestRegister::compareTwoStatements()
{
    Office office;
    Declaration last = office.ivanov;
    last.title.fillDate = u"20.04.2009"_s;
    last.income.amounts[0] = u"1000000"_s;
    last.income.otherIncomes.clear();
    // The same flat written with other blanks and case: not a change. The land is new this year,
    // the car was there last year, and a boat was sold; the account's balance moved (not a change).
    last.realEstate = {};
    last.realEstate.addObject(RealEstateKind::Flat,
        { u"КВАРТИРА"_s, u"Индивидуальная"_s, u"г.Москва,  ул. Тверская, д. 1"_s, u"54,3"_s });
    last.vehicles.addObject(VehicleKind::Water, { u"Лодка Прогресс"_s, u"индивидуальная"_s, u"ГИМС"_s });
    last.table(Section::Accounts).rows[0].cells[4] = u"250000"_s;
    last.table(Section::Obligations).rows = { TableRow {} };
    const QString lastPath = office.dir.filePath(u"last.qlt"_s);
    QVERIFY(save(lastPath, last));

    const Result<ReceivedStatement> older = readReceivedStatement(lastPath);
    const Result<ReceivedStatement> newer = readReceivedStatement(office.path(u"ivanov-2.qlt"_s));
    QVERIFY(older.ok() && newer.ok());
    const StatementComparison c = compareStatements(older.value(), newer.value());
    QCOMPARE(c.oldYear, 2008);
    QCOMPARE(c.newYear, 2009);
    QCOMPARE(c.oldIncome, 1000000.0);
    QCOMPARE(c.newIncome, 1500000.5);
    QStringList changes;
    for (const ItemChange& change : c.changes)
        changes.append(sectionFacts(change.section).number + (change.appeared ? u" +"_s : u" -"_s) + u' '
            + change.description);
    QCOMPARE(changes,
        (QStringList {
            u"2.1 + Земельный участок: Участок, индивидуальная, Московская обл., д. Горки, 1200 кв. м"_s,
            u"2.2 - Водный транспорт: Лодка Прогресс, индивидуальная, ГИМС"_s,
            u"5.2 + Кредит, Сбербанк, договор"_s,
        }));
    const Run run = runCli({ u"compare"_s, lastPath, office.path(u"ivanov-2.qlt"_s) });
    QCOMPARE(run.status, 0);
    QVERIFY2(
        run.out.contains(u"доход: 1 000 000,00 → 1 500 000,50 руб., разница +500 000,50 руб. (+50,0 %)"_s),
        qPrintable(run.out));
    QVERIFY(run.out.contains(u"2.2 исчезло: Водный транспорт: Лодка Прогресс"_s));
}

void TestRegister::compareTwoFolders()
{
    Office office;
    const QString lastYear = office.dir.filePath(u"2009"_s);
    QVERIFY(QDir().mkpath(lastYear));
    Declaration ivanov = office.ivanov;
    ivanov.title.fillDate = u"20.04.2009"_s;
    Declaration wife = office.wife;
    wife.title.fillDate = u"20.04.2009"_s;
    wife.income.amounts[0] = u"500000"_s;
    QVERIFY(save(QDir(lastYear).filePath(u"a.qlt"_s), ivanov));
    QVERIFY(save(QDir(lastYear).filePath(u"b.qlt"_s), wife));
    const Run run = runCli({ u"compare"_s, lastYear, office.folder });
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Matched by official and family member; a child without last year's statement is listed.
    QVERIFY2(lines.contains(u"Иванов Иван Иванович — сам служащий: 2008 → 2009 год"_s), qPrintable(run.out));
    QVERIFY(lines.contains(u"Иванов Иван Иванович — супруги Иванова Мария Иванович: 2008 → 2009 год"_s));
    QVERIFY(lines.contains(u"  доход: 500 000,00 → 450 000,00 руб., разница −50 000,00 руб. (−10,0 %)"_s));
    QVERIFY(run.out.contains(
        u"Петров Петр Петрович — сам служащий: справка за 2009 год, за прошлый год справки нет"_s));
    QVERIFY(run.out.contains(
        u"несовершеннолетнего сына Иванов Петр Иванович: справка за 2009 год, за прошлый год справки нет"_s));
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
                             << u"damaged.qlt: пропущен: файл поврежден: "_s + kIntegrityMessage << 6;
    QTest::newRow("a pipe") << u"fifo"_s << u"register"_s << 1 << u"pipe.qlt: пропущен: "_s << 6;
    QTest::newRow("no fill date") << u"nodate"_s << u"register"_s << 1
                                  << u"nodate.qlt: пропущен: не читается дата заполнения справки"_s << 6;
    QTest::newRow("a subfolder") << u"subfolder"_s << u"register"_s << 1
                                 << u"old: пропущен: вложенная папка"_s << 6;
    QTest::newRow("namesakes, register")
        << u"namesake"_s << u"register"_s << 0
        << u"служащих с именем Петров Петр Петрович несколько, с разными датами рождения (05.06.1965, 07.07.1977)"_s
        << 7;
    QTest::newRow("namesakes, extract")
        << u"namesake"_s << u"publish"_s << 0 << u"служащих с именем Петров"_s << 7;
    QTest::newRow("relative without official, register")
        << u"orphan"_s << u"register"_s << 0
        << u"orphan.qlt: справка о члене семьи служащего Сидоров Семен Семенович, а справки самого служащего за 2009 год нет"_s
        << 7;
    QTest::newRow("relative without official, extract")
        << u"orphan"_s << u"publish"_s << 1
        << u"orphan.qlt: пропущен: не опубликована: справки самого служащего Сидоров Семен Семенович за 2009 год нет"_s
        << 6;
    QTest::newRow("unknown relation, extract")
        << u"relation"_s << u"publish"_s << 1 << u"пропущен: не опубликована: степень родства \"брата\""_s
        << 6;
    // A second name of a file already in the folder is the same statement, one row.
    QTest::newRow("a hard link") << u"hardlink"_s << u"register"_s << 0 << QString() << 6;
    QTest::newRow("a link") << u"symlink"_s << u"register"_s << 0 << QString() << 6;
    // An amount only a hand-made file can hold counts as no income: it is named, never 0,00.
    QTest::newRow("amounts not numbers, register")
        << u"nan"_s << u"register"_s << 0
        << u"sidorov.qlt: доход не число: Доход по основному месту работы: «nan»"_s << 7;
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
    if (bad == u"notes")
        QVERIFY(save(office.path(u"notes.txt"_s), "hello"_ba));
    if (bad == u"damaged") {
        QByteArray content = fileContent(office.petrov);
        content.replace(content.lastIndexOf("7B504552534F4E7D") + 20, 2, "C0"); // another name in line 8
        QVERIFY(save(office.path(u"damaged.qlt"_s), content));
    }
    if (bad == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(office.path(u"pipe.qlt"_s)).constData(), 0600), 0);
    if (bad == u"nodate") {
        Declaration d = office.petrov;
        d.title.fillDate = u"  .  .    "_s;
        QVERIFY(save(office.path(u"nodate.qlt"_s), d));
    }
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
    if (bad == u"hardlink")
        QCOMPARE(::link(QFile::encodeName(office.path(u"wife.qlt"_s)).constData(),
                     QFile::encodeName(office.path(u"wife-again.qlt"_s)).constData()),
            0);
    if (bad == u"symlink")
        QVERIFY(QFile::link(office.path(u"wife.qlt"_s), office.path(u"wife-link.qlt"_s)));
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
    const Run run = runCli(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The rest is written all the same.
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    QCOMPARE(written.count(u"\r\n"_s) - 1, rows);
    if (bad == u"nan") {
        // Each field is named, and the income is not shown as a number.
        for (const QString& field :
            { u"Доход по основному месту работы: «nan»"_s, u"Доход от педагогической деятельности: «1e308»"_s,
                u"Доход от научной деятельности: «999999999999999999999999…»"_s })
            QVERIFY2(run.err.contains(field), qPrintable(run.err));
        QVERIFY2(!run.err.contains(u"иной творческой"_s), qPrintable(run.err));
        const QString sidorov = written.section(u"Сидоров"_s, 1).section(u"\r\n"_s, 0, 0);
        QVERIFY2(sidorov.contains(command == u"publish"_s ? u"сведения не получены"_s : u"не число"_s),
            qPrintable(sidorov));
        QVERIFY2(!sidorov.contains(u"12500"_s) && !sidorov.contains(u"0,00"_s), qPrintable(sidorov));
    }
}

void TestRegister::outputIsWrittenWholeOrNotAtAll()
{
    // Under a file-size limit the workbook does not fit into: the command fails with the reason,
    // and the file from before stays as it was, with no debris beside it.
    Office office;
    for (int i = 0; i < 200; ++i) {
        Declaration d = office.petrov;
        d.title.surname = u"Сотрудник-%1"_s.arg(i);
        QVERIFY(save(office.path(u"more-%1.qlt"_s.arg(i)), d));
    }
    QTemporaryDir out;
    for (const QString& name : { u"site.xlsx"_s, u"site.html"_s }) {
        const QString path = out.filePath(name);
        QVERIFY(save(path, "an earlier extract"_ba));
        QProcess bash;
        bash.start(u"bash"_s,
            { u"-c"_s, u"ulimit -f 4 && exec \"$0\" publish -o \"$1\" \"$2\""_s, QStringLiteral(QUILLET_CLI),
                path, office.folder });
        QVERIFY(bash.waitForFinished(120000));
        QCOMPARE(bash.exitCode(), 1);
        // The workbook fails where the library writes it, the page where it is written in place.
        const QString err = QString::fromUtf8(bash.readAllStandardError());
        QVERIFY2(
            err.contains(name.endsWith(u".xlsx"_s) ? u"книга не записана"_s : u"Не удалось записать файл"_s),
            qPrintable(err));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "an earlier extract"_ba);
    }
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
    // A folder that does not exist: nothing written, the reason told.
    const Run run = runCli({ u"register"_s, u"-o"_s, out.filePath(u"missing/r.xlsx"_s), office.folder });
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
    d.title.surname = QString(40000, u'Ж');
    QVERIFY(save(office.path(u"long.qlt"_s), d));
    QTemporaryDir out;
    const QString book = out.filePath(u"r.xlsx"_s);
    const Run run = runCli({ u"register"_s, u"-o"_s, book, office.folder });
    QCOMPARE(run.status, 0);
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
    QString cut;
    for (const QJsonValue& cell : sheet.value(u"cells"_s).toArray())
        if (cell.toString().startsWith(u"ЖЖЖ"_s))
            cut = cell.toString();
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
    for (int i = 0; i < 1500; ++i) {
        Declaration d = office.petrov;
        d.title.surname = u"Сотрудник-%1"_s.arg(i);
        QVERIFY(save(office.path(u"more-%1.qlt"_s.arg(i)), d));
    }
    QTemporaryDir temporary;
    QTemporaryDir out;
    const auto start = [&](QProcess& cli) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TMPDIR"_s, temporary.path());
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(QUILLET_CLI),
            { u"register"_s, u"-o"_s, out.filePath(u"r.xlsx"_s), office.folder });
    };
    const auto left = [&] {
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    QProcess killed;
    start(killed);
    QVERIFY(killed.waitForStarted());
    // Killed as soon as the workbook is being built, or half-way.
    QElapsedTimer clock;
    clock.start();
    while (killed.state() == QProcess::Running) {
        if (!left().isEmpty() || clock.elapsed() > 1500)
            ::kill(pid_t(killed.processId()), SIGKILL);
        killed.waitForFinished(1);
    }
    killed.waitForFinished(10000);
    for (const QString& name : left()) {
        QVERIFY2(name.startsWith(u".quillet-tmp-"_s), qPrintable(name));
        // Some time later, the next run.
        const QByteArray path = QFile::encodeName(temporary.filePath(name));
        const timeval times[2] { { ::time(nullptr) - 120, 0 }, { ::time(nullptr) - 120, 0 } };
        QCOMPARE(::utimes(path.constData(), times), 0);
    }
    QProcess next;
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
    const Run first = runCli({ u"add"_s, u"--database"_s, database, office.folder });
    QVERIFY2(first.status == 0 && first.out.contains(u"справок: 6."_s), qPrintable(first.out + first.err));
    const Run again = runCli({ u"add"_s, u"--database"_s, database, office.folder });
    QVERIFY2(again.status == 0 && again.out.contains(u"справок: 0."_s), qPrintable(again.out + again.err));
    const Run shown = runCli({ u"register"_s, u"--database"_s, database });
    QCOMPARE(shown.status, 0);
    QVERIFY2(shown.out.contains(u"нет: 4.2 не считан"_s)
            && shown.out.contains(u"заменена справкой от 28.04.2010"_s),
        qPrintable(shown.out));
    QCOMPARE(shown.out.count(u".qlt"_s), 6);
}

void TestRegister::staffListSaysWhoHasNotHandedIn_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("only"); // --only, or nothing
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("unsaid");
    const QStringList everyone { u"Иванов Иван Иванович | 01.02.1970    | советник | Отдел кадров | сдана "_s,
        u"Петров Петр Петрович | 05.06.1965 | консультант | Отдел кадров | неполная"_s,
        u"Сидоров Семен Семенович |  |  |  | сдана с опозданием"_s,
        u"Кузнецов Кузьма Кузьмич |  |  |  | не сдана"_s,
        u"срок сдачи — 30.04.2010, срок публикации на сайте — 24.05.2010"_s };
    QTest::newRow("csv") << u"csv"_s << QString() << everyone << QStringList();
    QTest::newRow("workbook") << u"xlsx"_s << QString() << everyone << QStringList();
    QTest::newRow("who has not handed in")
        << u"csv"_s << u"не-сдали"_s << QStringList { u"Кузнецов Кузьма Кузьмич"_s }
        << QStringList { u"Петров Петр Петрович |"_s, u"Реестр принятых справок"_s };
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
    QVERIFY(save(office.path(u"sidorov.qlt"_s),
        declaration(
            official(u"Сидоров"_s, u"Семен"_s, u"Семенович"_s, u"01.01.1960"_s, u"05.05.2010"_s), u"1"_s)));
    const QString database = office.dir.filePath(u"register.sqlite"_s);
    const QString list = office.dir.filePath(u"staff."_s + format);
    const QList<QStringList> rows { { u"ФИО"_s, u"Дата рождения"_s, u"Должность"_s, u"Подразделение"_s },
        { u"Иванов Иван Иванович"_s, u"01.02.1970"_s, u"советник"_s, u"Отдел кадров"_s },
        { u"Петров Петр Петрович"_s, u"05.06.1965"_s, u"консультант"_s, u"Отдел кадров"_s },
        { u"Сидоров Семен Семенович"_s, QString(), QString(), QString() },
        { u"Кузнецов Кузьма Кузьмич"_s, QString(), QString(), QString() } };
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
    const Run loaded = runCli({ u"staff"_s, u"--database"_s, database, u"--year"_s, u"2009"_s, list });
    QVERIFY2(loaded.status == 0 && loaded.out.contains(u"Список сотрудников за 2009 год записан в реестр"_s)
            && loaded.out.contains(u"человек — 4"_s),
        qPrintable(loaded.out + loaded.err));
    QStringList arguments { u"register"_s, u"--database"_s, database, office.folder };
    if (!only.isEmpty())
        arguments << u"--only"_s << only;
    const Run run = runCli(arguments);
    QCOMPARE(run.status, 0);
    QString out = run.out;
    out.replace(QRegularExpression(u" +\\|"_s), u" |"_s);
    for (const QString& text : said) {
        QString shown = text;
        shown.replace(QRegularExpression(u" +\\|"_s), u" |"_s);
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
    QTest::newRow("register") << QStringList { u"register"_s, u"new"_s } << 0
                              << QStringList { u"нет: 1, 2.2 не считаны"_s, u"не считан"_s }
                              << QStringList { u"0,00"_s };
    // The register is the record: what it holds stands in it with no file given.
    QTest::newRow("register alone") << QStringList { u"register"_s } << 0
                                    << QStringList { u"нет: 1, 2.2 не считаны"_s, u"new/ivanov.qlt"_s }
                                    << QStringList { u"Петров"_s };
    QTest::newRow("extract")
        << QStringList { u"publish"_s, u"new"_s } << 1
        << QStringList { u"не опубликована: справка Иванов Иван Иванович неполная, не считаны "
                         "разделы 1, 2.2"_s,
               u"Петров"_s }
        << QStringList { u"Иванов Иван Иванович;"_s, u"0,00"_s };
    QTest::newRow("extract, incomplete asked for")
        << QStringList { u"publish"_s, u"--include-incomplete"_s, u"new"_s } << 0
        << QStringList { u"Иванов Иван Иванович;Министерство финансов, советник отдела;сведения не получены;"
                         "Квартира;54,3;Россия;нет;;;сведения не получены"_s,
               u"опубликована неполной"_s }
        << QStringList { u"0,00"_s };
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
    office::StatementReading reading;
    for (Section section : kAllSections)
        if (section != Section::Income && section != Section::Vehicles)
            reading.lines[size_t(section)] = writeSectionLine(section, whole, kSystem);
    Declaration written = whole;
    written.income = {};
    written.vehicles = {};
    const QString file = dir.filePath(u"new/ivanov.qlt"_s);
    QVERIFY(save(file, written));
    {
        Result<std::unique_ptr<office::RegisterDatabase>> reg
            = office::RegisterDatabase::open(office::parseRegisterLocation(database).value());
        QVERIFY(reg.ok());
        const Result<office::RecordOutcome> recorded = reg.value()->record(reading);
        QVERIFY(recorded.ok());
        QVERIFY(reg.value()->noteFile(recorded.value().statement, fileContent(written), file).ok());
    }

    QStringList args { arguments.first(), u"--database"_s, database, u"-o"_s, dir.filePath(u"out.csv"_s) };
    for (const QString& a : arguments.mid(1))
        args.append(a.startsWith(u'-') ? a : dir.filePath(a));
    if (arguments.first() == u"compare"_s)
        args.remove(3, 2); // its text says more than its table
    const Run run = runCli(args);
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

QTEST_MAIN(TestRegister)
#include "tst_register.moc"

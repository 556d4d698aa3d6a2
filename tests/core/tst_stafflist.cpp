// Who should have handed in: the staff list as the personnel system exports it, matched against
// the statements received, and the deadlines of the production calendar.
#include "quillet/StaffList.h"
#include "quillet/WorkingDays.h"

#include <QTest>

using namespace quillet;
using namespace Qt::StringLiterals;

namespace {

// Builds a received statement with a fixed first name and patronymic, and with the surname, birth
// date, fill date and missing sections given. Its path is the surname followed by .qlt.
ReceivedStatement own(
    const QString& surname, const QString& birth, const QDate& filled, QList<Section> missing = {})
{
    ReceivedStatement s;
    s.declaration.title.surname = surname;
    s.declaration.title.firstName = u"Иван"_s;
    s.declaration.title.patronymic = u"Петрович"_s;
    s.declaration.title.birthDate = birth;
    s.fillDate = filled;
    // The reporting year is the year before the fill date, so a statement filled in 2010 counts
    // for 2009.
    s.year = filled.year() - 1;
    s.missing = missing;
    s.path = surname + u".qlt"_s;
    return s;
}

} // namespace

class TestStaffList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsAsExported_data();
    void listsAsExported();
    void whoHasHandedIn();
    void namesakesThatCannotBeToldApart_data();
    void namesakesThatCannotBeToldApart();
    void publicationDeadline_data();
    void publicationDeadline();
    void officerCorrectsTheCalendar();
};

void TestStaffList::listsAsExported_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("first"); // name, birth date, position, department of the first person
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("problems");
    // Semicolons separate the fields, a quoted field keeps its semicolon, the doubled blank in the
    // name collapses, and 1.2.1970 is printed as 01.02.1970. The second person has no date and no
    // department, yet is counted without a problem.
    QTest::newRow("UTF-8 with its mark, semicolons")
        << "\xEF\xBB\xBF\xD0\xA4\xD0\x98\xD0\x9E;\xD0\x94\xD0\xB0\xD1\x82\xD0\xB0 \xD1\x80\xD0\xBE\xD0\xB6\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F;\xD0\x94\xD0\xBE\xD0\xBB\xD0\xB6\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C;\xD0\x9F\xD0\xBE\xD0\xB4\xD1\x80\xD0\xB0\xD0\xB7\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5\r\n"_ba
            + u"Иванов  Иван Петрович;1.2.1970;\"советник; отдела\";Отдел кадров\r\nПетров Пётр Петрович;;консультант;\r\n"_s
                  .toUtf8()
        << QStringList { u"Иванов Иван Петрович"_s, u"01.02.1970"_s, u"советник; отдела"_s,
               u"Отдел кадров"_s }
        << 2 << 0;
    // The header must be found below a title row and the columns matched by name rather than
    // position. Columns that are absent come back as empty strings.
    QTest::newRow("Windows-1251, commas, columns in another order, a title row above")
        << QByteArray("\xD1\xEF\xE8\xF1\xEE\xEA\r\n\xC4\xEE\xEB\xE6\xED\xEE\xF1\xF2\xFC,\xD4\xC8\xCE\r\n"
                      "\xF1\xEE\xE2\xE5\xF2\xED\xE8\xEA,\xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED\r\n")
        << QStringList { u"Иванов Иван"_s, QString(), u"советник"_s, QString() } << 1 << 0;
    // Only the first row yields a member, with its impossible birth date left empty, and two
    // problems are expected for the rows.
    QTest::newRow("a row without a name, a date that is not one")
        << u"ФИО;Дата рождения\nИванов Иван;31.02.1970\nИванов;01.01.1970\n;\n"_s.toUtf8()
        << QStringList { u"Иванов Иван"_s, QString(), QString(), QString() } << 1 << 2;
}

void TestStaffList::listsAsExported()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, first);
    QFETCH(int, count);
    QFETCH(int, problems);
    QStringList told;
    // Rows the reader cannot use are reported through told rather than failing the whole list.
    const Result<QList<StaffMember>> staff = staffFromRows(csvRows(content), told);
    QVERIFY2(staff.ok(), qPrintable(staff.ok() ? QString() : staff.error().message));
    QCOMPARE(staff.value().size(), count);
    const StaffMember& m = staff.value().first();
    QCOMPARE((QStringList { m.name, m.birthDate, m.position, m.department }), first);
    QCOMPARE(told.size(), problems);
    // A list with no ФИО column is not a staff list.
    QVERIFY(!staffFromRows(csvRows("a;b\n1;2\n"), told).ok());
}

void TestStaffList::whoHasHandedIn()
{
    StatementRegister reg;
    // Four statements, to be judged for 2009, are filled on 28 April, on 30 April with a section
    // missing, on 4 May, and in 2009, which makes that last one a 2008 statement.
    reg.statements = { own(u"Иванов"_s, u"01.02.1970"_s, QDate(2010, 4, 28)),
        own(u"Петров"_s, u"02.02.1970"_s, QDate(2010, 4, 30), { Section::Accounts }),
        own(u"Сидоров"_s, u"03.02.1970"_s, QDate(2010, 5, 4)),
        own(u"Кузнецов"_s, u"04.02.1970"_s, QDate(2009, 4, 1)) }; // last year's
    // Names are matched ignoring case and doubled blanks, so the first entry matches Иванов's
    // statement, but so could the dated namesake at the end.
    const QList<StaffMember> staff { { u"ИВАНОВ  иван петрович"_s, QString(), {}, {} },
        { u"Петров Иван Петрович"_s, u"02.02.1970"_s, {}, {} },
        { u"Сидоров Иван Петрович"_s, QString(), {}, {} }, { u"Кузнецов Иван Петрович"_s, QString(), {}, {} },
        { u"Иванов Иван Петрович"_s, u"09.09.1999"_s, {}, {} } }; // a namesake told apart by birth date
    QList<RegisterProblem> problems;
    // One state is produced per list entry, in list order, and register problems are collected
    // separately.
    const QList<StaffState> states = staffStates(reg, staff, 2009, problems);
    QStringList said;
    for (const StaffState& s : states)
        said.append(handInText(s.state));
    // The dateless Иванов cannot be told apart from the dated namesake. Петров's 30 April
    // statement lacks a section. Сидоров's 4 May is late. Кузнецов has only a 2008 statement, and
    // the namesake's 1999 date matches no statement.
    QCOMPARE(said,
        (QStringList {
            u"не различить"_s, u"неполная"_s, u"сдана с опозданием"_s, u"не сдана"_s, u"не сдана"_s }));
    // The one without a birth date has a namesake in the list: the officer is asked for dates.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].text.contains(u"ИВАНОВ"_s), qPrintable(problems[0].text));

    // Only entries whose state is in the filter become rows, here the two not handed in. The
    // caption carries the deadline given.
    const ReportTable table = staffTable(states, 2009, QDate(2010, 5, 24), { HandIn::Missing });
    QCOMPARE(table.rows.size(), 2);
    QVERIFY2(table.caption.contains(u"срок публикации на сайте — 24.05.2010"_s), qPrintable(table.caption));
}

void TestStaffList::namesakesThatCannotBeToldApart_data()
{
    QTest::addColumn<QStringList>("statementBirths"); // own statements of one name
    QTest::addColumn<QStringList>("listBirths"); // people of that name on the list
    QTest::addColumn<QStringList>("states");
    QTest::newRow("one each, no date in the list")
        << QStringList { u"01.01.1970"_s } << QStringList { QString() } << QStringList { u"сдана"_s };
    // Two statements under one name cannot be given to a single dateless entry.
    QTest::newRow("two statements, no date in the list") << QStringList { u"01.01.1970"_s,
        u"02.02.1980"_s } << QStringList { QString() } << QStringList { u"не различить"_s };
    // Birth dates in the list pair each entry with its own statement, whatever the order.
    QTest::newRow("two statements, dates in the list")
        << QStringList { u"01.01.1970"_s, u"02.02.1980"_s }
        << QStringList { u"02.02.1980"_s, u"01.01.1970"_s } << QStringList { u"сдана"_s, u"сдана"_s };
    QTest::newRow("one of two handed in")
        << QStringList { u"01.01.1970"_s } << QStringList { u"02.02.1980"_s, u"01.01.1970"_s }
        << QStringList { u"не сдана"_s, u"сдана"_s };
    // Two entries with the same name and date are both ambiguous, even with a single statement.
    QTest::newRow("twice in the list")
        << QStringList { u"01.01.1970"_s } << QStringList { u"01.01.1970"_s, u"01.01.1970"_s }
        << QStringList { u"не различить"_s, u"не различить"_s };
}

void TestStaffList::namesakesThatCannotBeToldApart()
{
    QFETCH(QStringList, statementBirths);
    QFETCH(QStringList, listBirths);
    QFETCH(QStringList, states);
    StatementRegister reg;
    for (const QString& birth : statementBirths)
        reg.statements.append(own(u"Иванов"_s, birth, QDate(2010, 4, 1)));
    QList<StaffMember> staff;
    for (const QString& birth : listBirths)
        staff.append({ u"Иванов Иван Петрович"_s, birth, {}, {} });
    QList<RegisterProblem> problems;
    QStringList said;
    for (const StaffState& s : staffStates(reg, staff, 2009, problems))
        said.append(handInText(s.state));
    QCOMPARE(said, states);
    // A problem is reported exactly when some state is ambiguous.
    QCOMPARE(!problems.isEmpty(), states.contains(u"не различить"_s));
}

void TestStaffList::publicationDeadline_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("deadline");
    // Fourteen working days after 30 April, the May holidays and the days moved to them aside.
    QTest::newRow("2009") << 2009 << QDate(2010, 5, 24);
    QTest::newRow("2011, working Saturdays") << 2011 << QDate(2012, 5, 22);
    QTest::newRow("2020, the long May") << 2020 << QDate(2021, 5, 28);
    QTest::newRow("2023") << 2023 << QDate(2024, 5, 23);
    QTest::newRow("2024") << 2024 << QDate(2025, 5, 26);
}

void TestStaffList::publicationDeadline()
{
    QFETCH(int, year);
    QFETCH(QDate, deadline);
    QStringList problems;
    // load() with an empty path must report no problems before the deadlines are compared.
    const WorkingCalendar calendar = WorkingCalendar::load(QString(), problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QCOMPARE(quillet::publicationDeadline(year, calendar), deadline);
}

void TestStaffList::officerCorrectsTheCalendar()
{
    // A day off the program does not know, a Saturday made working, and a line it cannot read.
    QStringList problems;
    const WorkingCalendar calendar = WorkingCalendar::fromText(
        { "05-01\n05-09\n", "2010-05-12 выходной\n2010-05-15 рабочий\n2010-13-01 выходной\n" }, problems);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems[0].contains(u"строка 3"_s), qPrintable(problems[0]));
    QVERIFY(!calendar.isWorkingDay(QDate(2010, 5, 12)));
    QVERIFY(calendar.isWorkingDay(QDate(2010, 5, 15)));
    // 9 May is off through the yearly list.
    QVERIFY(!calendar.isWorkingDay(QDate(2010, 5, 9)));
    QVERIFY(calendar.isWorkingDay(QDate(2010, 5, 10))); // not moved in this calendar
}

QTEST_MAIN(TestStaffList)
#include "tst_stafflist.moc"

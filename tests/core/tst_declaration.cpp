/*
 * Tests the declaration model and its text helpers. It checks the mapping between title-page
 * settings and form codes in both directions, money formatting, the income total, the reporting
 * year taken from the fill date, the defaults of a fresh declaration and the agreement of the
 * section facts. The income test also round-trips a declaration through writeDeclaration,
 * readRecord and mergeRecord to show that the total survives a save and reload. Most tests are
 * data-driven, pairing one input row with its exact expected output.
 */
#include "quillet/Amounts.h"
#include "quillet/Declaration.h"
#include "quillet/RecordText.h"

#include <QTest>

#include <limits>

using namespace quillet;
using namespace Qt::StringLiterals;

class TestDeclaration : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formVariant_data();
    void formVariant();
    void refusesCodesNoStatementHas_data();
    void refusesCodesNoStatementHas();
    void formatMoney_data();
    void formatMoney();
    void totalIncome();
    void reportingYear_data();
    void reportingYear();
    void freshDeclarationMirrorsFreshControls();
    void sectionFactsAgree();
};

void TestDeclaration::formVariant_data()
{
    QTest::addColumn<bool>("aboutRelative");
    QTest::addColumn<bool>("applying");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("code");
    // Codes come in blocks: applying before holding, and self before relative within each pair.
    // Civil takes 1, 2 and 5, 6, government takes 3, 4 and 7, 8, and a state position takes 9 to
    // 12. For example, holding government relative gives 8.
    const int civil = int(PositionType::CivilServant);
    const int gov = int(PositionType::GovernmentMember);
    const int state = int(PositionType::StatePosition);
    QTest::newRow("applying civil self") << false << true << civil << 1;
    QTest::newRow("applying civil relative") << true << true << civil << 2;
    QTest::newRow("applying government self") << false << true << gov << 3;
    QTest::newRow("applying government relative") << true << true << gov << 4;
    QTest::newRow("holding civil self") << false << false << civil << 5;
    QTest::newRow("holding civil relative") << true << false << civil << 6;
    QTest::newRow("holding government self") << false << false << gov << 7;
    QTest::newRow("holding government relative") << true << false << gov << 8;
    QTest::newRow("applying state self") << false << true << state << 9;
    QTest::newRow("applying state relative") << true << true << state << 10;
    QTest::newRow("holding state self") << false << false << state << 11;
    QTest::newRow("holding state relative") << true << false << state << 12;
}

void TestDeclaration::formVariant()
{
    QFETCH(bool, aboutRelative);
    QFETCH(bool, applying);
    QFETCH(int, position);
    QFETCH(int, code);
    TitlePage title;
    title.aboutRelative = aboutRelative;
    title.applying = applying;
    title.positionType = PositionType(position);
    // The relation is set on every row, so the check below shows relation() returns it only for a
    // declaration about a relative.
    title.relation = u"супруги"_s;
    const FormVariant ofTitle(title);
    QCOMPARE(ofTitle.code(), code);
    QCOMPARE(ofTitle.relation(), aboutRelative ? title.relation : QString());

    // The code gives back the same statement, and the same code.
    const std::optional<FormVariant> ofCode = FormVariant::fromCode(code);
    QVERIFY(ofCode);
    QCOMPARE(ofCode->code(), code);
    QCOMPARE(ofCode->positionKind(), ofTitle.positionKind());
    QCOMPARE(ofCode->positionType(), title.positionType);
    QCOMPARE(ofCode->applying(), applying);
    QCOMPARE(ofCode->aboutRelative(), aboutRelative);
}

void TestDeclaration::refusesCodesNoStatementHas_data()
{
    QTest::addColumn<int>("code");
    // The valid codes are exactly 1 to 12; these rows probe both neighbours, negative values and
    // the extremes of int.
    QTest::newRow("0") << 0;
    QTest::newRow("13") << 13;
    QTest::newRow("14") << 14;
    QTest::newRow("-1") << -1;
    QTest::newRow("-2") << -2;
    QTest::newRow("smallest int") << std::numeric_limits<int>::min();
    QTest::newRow("largest int") << std::numeric_limits<int>::max();
}

void TestDeclaration::refusesCodesNoStatementHas()
{
    QFETCH(int, code);
    QVERIFY(!FormVariant::fromCode(code));
}

void TestDeclaration::formatMoney_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("aboutSelf");
    QTest::addColumn<QString>("printed");
    // Integer digits are grouped in threes with spaces, leading zeros are dropped down to one, and
    // the decimals are padded to two.
    QTest::newRow("zero") << u"0"_s << true << u"0,00"_s;
    QTest::newRow("one decimal") << u"100,5"_s << true << u"100,50"_s;
    QTest::newRow("two decimals unchanged") << u"100,25"_s << true << u"100,25"_s;
    QTest::newRow("million") << u"1000000"_s << true << u"1 000 000,00"_s;
    QTest::newRow("groups and decimal") << u"1234567,5"_s << true << u"1 234 567,50"_s;
    QTest::newRow("leading zeros") << u"0012"_s << true << u"12,00"_s;
    QTest::newRow("all zeros keep one") << u"000"_s << true << u"0,00"_s;
    QTest::newRow("three digits no blank") << u"123"_s << true << u"123,00"_s;
    QTest::newRow("four digits") << u"1234"_s << true << u"1 234,00"_s;
    QTest::newRow("six digits") << u"123456"_s << true << u"123 456,00"_s;
    // A point also works as a decimal separator: its decimals are padded and the digits before it
    // grouped, and the point is kept as it is.
    QTest::newRow("point is a decimal separator") << u"12.5"_s << true << u"12.50"_s;
    QTest::newRow("point not grouped") << u"15230.40"_s << true << u"15 230.40"_s;
    // Only the part before the first comma is grouped; the rest is copied unchanged.
    QTest::newRow("only the first comma splits") << u"1234,5,6"_s << true << u"1 234,5,6"_s;
    // An empty amount prints a phrase instead of a number, and the phrase differs for oneself and
    // for a relative.
    QTest::newRow("empty about self") << QString() << true << u"не имею"_s;
    QTest::newRow("empty about relative") << QString() << false << u"не имеет"_s;
}

void TestDeclaration::formatMoney()
{
    QFETCH(QString, amount);
    QFETCH(bool, aboutSelf);
    QFETCH(QString, printed);
    QCOMPARE(quillet::formatMoney(amount, aboutSelf), printed);
}

void TestDeclaration::totalIncome()
{
    IncomeSection income;
    income.amounts = { u"100000,5"_s, QString(), u"abc"_s, u"0,1"_s, u"0,2"_s, u"1.5"_s };
    // Worked total: 100000,5 + 0,1 + 0,2 from the amounts plus 1000 from the pension row gives
    // 101000,8. The empty gift amount adds 0, and the 77 is left out.
    income.otherIncomes = { { u"Пенсия"_s, u"1000"_s }, { u"Подарок"_s, QString() }, { QString(), u"77"_s } };
    // Unreadable amounts ("abc", and "1.5" with a point) count as 0; a row without a kind is not
    // printed, and its amount is not in the total.
    QCOMPARE(formatDecimalComma(quillet::totalIncome(income)), u"101000,8"_s);
    // The total of a declaration is the same after a save and a reload, which drops such rows.
    Declaration written;
    written.income = income;
    Declaration reloaded;
    RecordingMessages messages;
    // The written record is split on CRLF with empty lines dropped, giving the lines that
    // readRecord parses; a default SystemInfo is enough here.
    const QStringList lines = writeDeclaration(written, SystemInfo {}).split(u"\r\n"_s, Qt::SkipEmptyParts);
    const Result<RecordContent, RecordFailure> read = readRecord(lines, messages);
    QVERIFY(read.ok());
    mergeRecord(read.value(), reloaded);
    // Of the three other-income rows, the one without a kind is gone after the reload.
    QCOMPARE(reloaded.income.otherIncomes.size(), 2);
    QCOMPARE(quillet::totalIncome(reloaded.income), quillet::totalIncome(income));
    // An empty section totals zero, printed as a bare 0 with no decimals.
    QCOMPARE(formatDecimalComma(quillet::totalIncome(IncomeSection {})), u"0"_s);
}

void TestDeclaration::reportingYear_data()
{
    QTest::addColumn<QString>("fillDate");
    QTest::addColumn<QString>("year");
    // The reporting year is the one before the fill year, in two digits: 2010 gives 09, and 2000
    // gives 1999, so 99.
    QTest::newRow("2010") << u"15.03.2010"_s << u"09"_s;
    QTest::newRow("2026") << u"01.01.2026"_s << u"25"_s;
    QTest::newRow("2000 wraps to 99") << u"01.01.2000"_s << u"99"_s;
    // The blank date template gives an empty year, not a number.
    QTest::newRow("not a date") << u"  .  .    "_s << QString();
}

void TestDeclaration::reportingYear()
{
    QFETCH(QString, fillDate);
    QFETCH(QString, year);
    QCOMPARE(reportingYearText(fillDate), year);
}

void TestDeclaration::freshDeclarationMirrorsFreshControls()
{
    const Declaration d;
    QCOMPARE(d.title.birthDate, u"  .  .    "_s);
    QCOMPARE(d.title.region, u"Москва"_s);
    QCOMPARE(d.title.relation, u"несовершеннолетнего сына"_s);
    // A fresh title page is holding a civil post about oneself, which is code 5.
    QCOMPARE(FormVariant(d.title).code(), 5);
    QCOMPARE(regionNames().size(), 83);
    for (const TableSection& table : d.tables) {
        // Each table starts with one row, and a fresh row is not counted by filledRows.
        QCOMPARE(table.rows.size(), 1);
        QVERIFY(table.filledRows().isEmpty());
    }
    QVERIFY(d.income.otherIncomes.isEmpty());
}

void TestDeclaration::sectionFactsAgree()
{
    // Every section finds its own facts; the five tables take the five slots in form order, and a
    // table reached through its section is the one the older table numbering reaches.
    Declaration d;
    // The slot advances only on table sections, so it must match each table's tableSlot in form
    // order.
    int slot = 0;
    for (Section section : kAllSections) {
        const SectionFacts& facts = sectionFacts(section);
        QCOMPARE(facts.section, section);
        QVERIFY2(facts.caption.startsWith(facts.number + u". "_s), qPrintable(facts.caption));
        // Column lists and check lines belong to table sections only, and every table section has
        // both.
        QCOMPARE(facts.columns != nullptr, facts.isTable());
        QCOMPARE(!facts.checkLine.isEmpty(), facts.isTable());
        if (!facts.isTable())
            continue;
        QCOMPARE(facts.tableSlot, slot);
        QCOMPARE(&tableSectionFacts(slot), &facts);
        QCOMPARE(&d.table(section), &d.tables[slot]);
        // TableKind numbering starts at 1, so slot 0 is reached as TableKind(1).
        QCOMPARE(&d.table(TableKind(slot + 1)), &d.tables[slot]);
        QCOMPARE(&tableColumns(TableKind(slot + 1)), facts.columns);
        ++slot;
    }
    QCOMPARE(slot, kTableCount);
}

QTEST_GUILESS_MAIN(TestDeclaration)
#include "tst_declaration.moc"

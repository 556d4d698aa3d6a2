/*
 * Tests the income page on its own through the PageTest fixture `f`, which builds the page with
 * makePage and gives access to its fields, its recorded messages and the declaration it produces.
 * Amounts are typed key by key or pasted, then checked in the declaration while the field still
 * has the focus and in the field after Tab. Other-income rows are added with the button, refused
 * while the last row is incomplete, and capped at the page's maximum. The required main amount is
 * marked yellow while empty.
 */
#include "quillet/Messages.h"
#include "quillet/entry/IncomePageWidget.h"
#include "quillet/entry/OtherIncomeFrame.h"

#include "PageFixture.h"
#include "Typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quillet;
using namespace Qt::StringLiterals;
using entry::OtherIncomeFrame;
using quillet::testing::background;
using quillet::testing::kYellow;
using quillet::testing::typeText;

namespace {

// The exact text expected when a new row is asked for while the last one is not fully filled in.
const QString kUnfinishedRow = u"У вас не до конца заполнена предыдущая строка! Заполните сначала её."_s;
// The six amounts' fields, in the order of their lines.
const QStringList kAmountFields { u"mainIncomeField"_s, u"teachingIncomeField"_s, u"researchIncomeField"_s,
    u"creativeIncomeField"_s, u"depositIncomeField"_s, u"securitiesIncomeField"_s };

} // namespace

// The income page on its own: amounts typed and pasted, other-income rows added one by one up to
// the limit, and the fields the statement needs marked.
class TestIncomePage : public quillet::testing::PageTest {
    Q_OBJECT

protected:
    // Called by the fixture to build the page under test; the income page needs no date, so the
    // today function is ignored.
    entry::DeclarationPage* makePage(MessageSink& messages, std::function<QDate()> today) override;

private Q_SLOTS:
    void amounts_data();
    void amounts();
    void addOtherIncome_data();
    void addOtherIncome();
    void otherIncomeLimit();
    void requiredFields();
    void unsafeCharacters_data();
    void unsafeCharacters();

private:
    // The fixture holds the page as its base type; the cast holds because makePage always builds
    // an IncomePageWidget.
    entry::IncomePageWidget* page() const { return static_cast<entry::IncomePageWidget*>(f->page()); }
};

entry::DeclarationPage* TestIncomePage::makePage(MessageSink& messages, std::function<QDate()>)
{
    return new entry::IncomePageWidget(messages);
}

// Each row gives the field's object name, the input, whether it is pasted and the amount expected.
// "1.500,50": with a comma present, points only group thousands. "2.500": a lone mark before
// exactly three digits groups them, so 2500. "0,001" keeps its three decimals.
void TestIncomePage::amounts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("pasted"); // else typed key by key
    QTest::addColumn<QString>("stored");
    QTest::newRow("blanks") << "researchIncomeField"
                            << "12 345,67" << false << "12345,67";
    QTest::newRow("letters, required field") << "mainIncomeField"
                                             << "1о0р" << false << "10";
    // One row per amount field plus the first other-income amount, each named after its field with
    // addRow's format string.
    for (const QString& field : kAmountFields + QStringList { u"otherIncome0.amountField"_s })
        QTest::addRow("%s: a point typed for the comma", qPrintable(field))
            << field << "1500.50" << false << "1500,50";
    QTest::newRow("other income") << "otherIncome0.amountField"
                                  << "1 000,5 руб." << false << "1000,5";
    QTest::newRow("pasted with thousands") << "teachingIncomeField"
                                           << "1.500,50" << true << "1500,50";
    QTest::newRow("pasted, other income") << "otherIncome0.amountField"
                                          << "12 000.75 р." << true << "12000,75";
    QTest::newRow("typed with thousands points") << "mainIncomeField"
                                                 << "1.000.000" << false << "1000000";
    QTest::newRow("typed with thousands points, other income") << "otherIncome0.amountField"
                                                               << "1.500,50" << false << "1500,50";
    // Roubles are never written with three decimals: a lone mark before three digits groups them.
    QTest::newRow("a lone point before three digits") << "mainIncomeField"
                                                      << "2.500" << false << "2500";
    QTest::newRow("a lone comma before three digits, other income") << "otherIncome0.amountField"
                                                                    << "1,000" << false << "1000";
    // Unlike "1,000", a zero whole part keeps the three digits after the comma as decimals.
    QTest::newRow("less than a rouble") << "depositIncomeField"
                                        << "0,001" << false << "0,001";
}

// Other-income amounts live in rows the page creates on demand, so a row is added first; the six
// fixed amounts are found by name.
void TestIncomePage::amounts()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(bool, pasted);
    QFETCH(QString, stored);
    QLineEdit* edit = nullptr;
    // The page starts without other-income rows, so one is added for these cases.
    if (field.startsWith(u"otherIncome0."_s)) {
        OtherIncomeFrame* row = page()->addOtherIncome();
        QVERIFY(row);
        edit = row->amountField();
    } else {
        edit = f->edit(field);
    }
    // Given the focus as Tab would give it, so the field's own leave handling runs on the Tab
    // below.
    edit->setFocus(Qt::TabFocusReason);
    if (pasted) {
        QGuiApplication::clipboard()->setText(input);
        edit->paste();
    } else {
        typeText(edit, input);
    }
    // The amount is held as it is read from the whole text, even while the field is still being
    // typed in; once the field is left it shows that amount too.
    const IncomeSection income = f->declaration().income;
    // The index in kAmountFields is the index in income.amounts, since both follow the order of
    // the lines.
    QCOMPARE(field.startsWith(u"otherIncome0."_s) ? income.otherIncomes.first().amount
                                                  : income.amounts[kAmountFields.indexOf(field)],
        stored);
    // Leaving the field rewrites its text to the stored amount, e.g. "1 000,5 руб." becomes
    // "1000,5".
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(edit->text(), stored);
}

// Only a row with both kind and amount counts as complete; any missing part refuses the next row.
void TestIncomePage::addOtherIncome_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("added");
    QTest::newRow("last row empty") << ""
                                    << "" << false;
    QTest::newRow("kind without amount") << "Пенсия"
                                         << "" << false;
    QTest::newRow("amount without kind") << ""
                                         << "1000" << false;
    QTest::newRow("complete") << "Пенсия"
                              << "1000" << true;
}

void TestIncomePage::addOtherIncome()
{
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(bool, added);
    auto* add = f->find<QPushButton>(u"addOtherIncomeButton"_s);
    QCOMPARE(add->text(), u"Добавить"_s);

    // The first press adds a row without any check.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(page()->otherIncomeCount(), 1);
    // otherIncome counts from 1 while the object names count from 0: row 1 is "otherIncome0".
    OtherIncomeFrame* first = page()->otherIncome(1);
    QCOMPARE(first->objectName(), u"otherIncome0"_s);
    QVERIFY(first->field(1).isEmpty() && first->field(2).isEmpty());
    QVERIFY(f->messages.shown.isEmpty());

    // Filled through setField rather than typed, so only the completeness check is exercised.
    first->setField(1, kind);
    first->setField(2, amount);
    QTest::mouseClick(add, Qt::LeftButton);
    // A complete row lets the second press add row 2; otherwise the count stays at 1.
    QCOMPARE(page()->otherIncomeCount(), added ? 2 : 1);
    if (added) {
        QCOMPARE(page()->otherIncome(2)->objectName(), u"otherIncome1"_s);
        QVERIFY(f->messages.shown.isEmpty());
    } else {
        // A refusal is a single Information message under the "Внимание" caption, and the row
        // keeps what it held.
        QCOMPARE(f->messages.shown,
            QList<Message> {
                (Message { kUnfinishedRow, u"Внимание"_s, MessageIcon::Information, MessageButtons::Ok }) });
        QCOMPARE(first->field(1), kind);
        QCOMPARE(first->field(2), amount);
    }
}

// Loads kMaxOtherIncomeRows rows from a declaration, then checks that the button can add no more.
void TestIncomePage::otherIncomeLimit()
{
    Declaration d;
    // Each row has a distinct kind, "Доход 0", "Доход 1" and so on, and the amount "1".
    for (int i = 0; i < entry::IncomePageWidget::kMaxOtherIncomeRows; ++i)
        d.income.otherIncomes.append({ u"Доход %1"_s.arg(i), u"1"_s });
    f->setDeclaration(d);
    // Once loaded, the page shows 101 rows.
    QCOMPARE(page()->otherIncomeCount(), 101);

    // The press at the limit is refused with one message that names the number 101.
    QTest::mouseClick(f->find<QPushButton>(u"addOtherIncomeButton"_s), Qt::LeftButton);
    QCOMPARE(page()->otherIncomeCount(), 101);
    QCOMPARE(f->messages.shown.size(), 1);
    QVERIFY(f->messages.shown[0].text.contains(u"101"_s));
    // The declaration still holds exactly the loaded rows: the refused press added nothing, not
    // even an empty row.
    QCOMPARE(f->declaration().income.otherIncomes, d.income.otherIncomes);
}

// The main amount is yellow while empty, by setText and by clear alike; the teaching amount is not
// required and never yellow when empty.
void TestIncomePage::requiredFields()
{
    QLineEdit* edit = f->edit(u"mainIncomeField"_s);
    QCOMPARE(background(edit), kYellow);
    edit->setText(u"1"_s);
    QVERIFY(background(edit) != kYellow);
    edit->clear();
    QCOMPARE(background(edit), kYellow);
    QVERIFY(background(f->edit(u"teachingIncomeField"_s)) != kYellow);
}

void TestIncomePage::unsafeCharacters_data()
{
    // "[" and "]" would end a field of the record text.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("kind of other income") << "Пенсия [вдовья]"
                                          << "Пенсия вдовья";
}

// The kind field of a freshly added row, typed into key by key so the per-key filter applies.
void TestIncomePage::unsafeCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QLineEdit* edit = page()->addOtherIncome()->kindField();
    edit->clear();
    typeText(edit, typed);
    QCOMPARE(edit->text(), kept);
}

// QTEST_MAIN provides main(); the .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestIncomePage)
#include "tst_incomepage.moc"

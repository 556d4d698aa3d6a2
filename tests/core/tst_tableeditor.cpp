/*
 * Drives the table editor of several declaration sections through scripted steps and checks the
 * resulting rows, messages and keyboard position. Each events row gives a section, the steps for
 * checkTableCase, the expected rows as a row number followed by bar-separated cells, the messages
 * in order, and the cell the keyboard ends in. The cases cover bank codes and accounts, opening
 * dates judged on leaving a cell and on adding a row, two-word columns, amount filtering, the
 * securities total, adding, deleting and cancelling, the share entry panel, and cases shared with
 * the window frame. Two more slots check that cancelling undoes a bank lookup and that half-typed
 * masked cells make the last row inconsistent.
 */
#include "quillet/Checks.h"
#include "quillet/Directories.h"
#include "quillet/FieldRules.h"
#include "quillet/TableEditor.h"

#include "TableScript.h"

#include <QTest>

using namespace quillet;

using quillet::testing::EditorTable;

namespace {

// Expected when the account kind column holds a single word. The use-term text below also lists
// the comma, as the use-term column accepts one.
const QString kAccountKind
    = QStringLiteral("В поле \"Вид и валюта счета\" обязательно должно быть два слова, разделённые пробелом, "
                     "косой чертой или дефисом.");
const QString kUseTerm
    = QStringLiteral("В поле \"Вид и сроки пользования\" обязательно должно быть два слова, разделённые "
                     "пробелом, косой чертой, дефисом или запятой.");

} // namespace

class TestTableEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void events_data();
    void events();
    void cancelledEditRestoresTheBank();
    void unfinishedMaskedCellsAreNotFilled_data();
    void unfinishedMaskedCellsAreNotFilled();
};

void TestTableEditor::events_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("current"); // the cell the keyboard ends in; empty: not checked

    // Sections travel through the int column and are turned back into Section in events().
    const int accounts = int(Section::Accounts);
    const int shares = int(Section::Participation);
    const int securities = int(Section::Securities);
    const int inUse = int(Section::RealEstateInUse);
    const int obligations = int(Section::Obligations);
    const QString range = kDateRangeMessage;

    // Fills all five account cells, with the date typed as bare digits. accountRowText gives the
    // same row as expected, with the date already formatted.
    auto accountRow = [](const QString& date) {
        return QStringList { QStringLiteral("1,1=Банк"), QStringLiteral("1,2=40817810938160925982"),
            QStringLiteral("1,3=") + date, QStringLiteral("1,4=Вклад рубли"), QStringLiteral("1,5=100") };
    };
    auto accountRowText = [](const QString& date) -> QString {
        return QStringLiteral("1|Банк|40817810938160925982|") + date + QStringLiteral("|Вклад рубли|100");
    };

    // The bank and the account.
    QTest::newRow("unknown code stays")
        << accounts << QStringList { QStringLiteral("1,1=044525999") }
        << QStringList { QStringLiteral("1|044525999||||") } << QStringList {} << QString();
    // An unknown code is kept as typed. A known code is expected in braces and gives the account
    // the grouped form. A key that fails is told once, when the number is complete, and the
    // keyboard stays in the account cell.
    QTest::newRow("a wrong key is told once, at the complete number")
        << accounts
        << QStringList { QStringLiteral("1,1=044525225"), QStringLiteral("1,2=40817810838160925982") }
        << QStringList { QStringLiteral("1|{044525225}|408-17-810-8-38160925982|||") }
        << QStringList { kWrongAccountMessage } << QStringLiteral("1,2");
    // Retyping a wrong account inside the cell does not repeat the message. Leaving with Tab lets
    // it be told again, so the third number is reported.
    QTest::newRow("a wrong key is told again only after the cell was left")
        << accounts
        << QStringList { QStringLiteral("1,1=044525225"), QStringLiteral("1,2=40817810838160925982"),
               QStringLiteral("1,2=40817810838160925983"), QStringLiteral("tab"),
               QStringLiteral("1,2=40817810838160925984") }
        << QStringList { QStringLiteral("1|{044525225}|408-17-810-8-38160925984|||") }
        << QStringList { kWrongAccountMessage, kWrongAccountMessage } << QStringLiteral("1,2");
    // Without a bank code the account is free text. A 19-character account is told on the first
    // Tab, which keeps the keyboard there, and the second Tab moves on to the date. The empty kind
    // column is expected to receive Российский рубль.
    QTest::newRow("a free account of 19 characters is told once, the second Tab goes on")
        << accounts
        << QStringList { QStringLiteral("1,2=4081781093816092598"), QStringLiteral("tab"),
               QStringLiteral("tab") }
        << QStringList { QStringLiteral("1||4081781093816092598||Российский рубль|") }
        << QStringList { kAccountLengthMessage } << QStringLiteral("1,3");
    QTest::newRow("a free account of 20 characters passes")
        << accounts << QStringList { QStringLiteral("1,2=40817810938160925982"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1||40817810938160925982||Российский рубль|") } << QStringList {}
        << QStringLiteral("1,3");
    // A bank account shorter than the mask is padded with blanks. It is told on leaving and again
    // on add, and the row is not added, so no second row appears.
    QTest::newRow("a bank's account of 12 digits is told when left, and never added")
        << accounts
        << QStringList { QStringLiteral("1,1=044525225"), QStringLiteral("1,2=408178109381"),
               QStringLiteral("tab"), QStringLiteral("1,3=01012000"), QStringLiteral("1,4=Вклад рубли"),
               QStringLiteral("1,5=1"), QStringLiteral("add") }
        << QStringList { QStringLiteral("1|{044525225}|408-17-810-9-381        |01.01.2000|Вклад рубли|1") }
        << QStringList { kAccountLengthMessage, kAccountLengthMessage } << QStringLiteral("1,2");

    // The opening date: judged when its cell is left and when the row is added.
    QTest::newRow("opening date 01.01.1950 refused")
        << accounts << accountRow(QStringLiteral("01011950")) + QStringList { QStringLiteral("add") }
        << QStringList { accountRowText(QStringLiteral("01.01.1950")) } << QStringList { range }
        << QStringLiteral("1,3");
    // The rows take 15.03.2010 as today. On add, the date must be after 01.01.1950 and before
    // today. A refusal keeps the row and leaves the keyboard on the date, while an accepted row
    // opens an empty row 2 with the keyboard in its first cell.
    QTest::newRow("opening date 02.01.1950 accepted")
        << accounts << accountRow(QStringLiteral("02011950")) + QStringList { QStringLiteral("add") }
        << QStringList { accountRowText(QStringLiteral("02.01.1950")), QStringLiteral("2|||||") }
        << QStringList {} << QStringLiteral("2,1");
    QTest::newRow("opening date today refused")
        << accounts << accountRow(QStringLiteral("15032010")) + QStringList { QStringLiteral("add") }
        << QStringList { accountRowText(QStringLiteral("15.03.2010")) } << QStringList { range }
        << QStringLiteral("1,3");
    QTest::newRow("opening date yesterday accepted")
        << accounts << accountRow(QStringLiteral("14032010")) + QStringList { QStringLiteral("add") }
        << QStringList { accountRowText(QStringLiteral("14.03.2010")), QStringLiteral("2|||||") }
        << QStringList {} << QStringLiteral("2,1");
    // A row read with a half-typed date is not judged until add, which then reports the bad-date
    // message rather than the range message.
    QTest::newRow("a half-typed date read is told when the row is added")
        << accounts
        << QStringList { QStringLiteral("read Банк|40817810938160925982|12.03.    |Вклад рубли|100"),
               QStringLiteral("add") }
        << QStringList { accountRowText(QStringLiteral("12.03.    ")) } << QStringList { kBadDateMessage }
        << QStringLiteral("1,3");
    // A half date typed into the cell is cleared as soon as the cell is left, and the keyboard
    // returns to it.
    QTest::newRow("a half-typed date is cleared when its cell is left")
        << accounts << QStringList { QStringLiteral("1,3=1203"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { kBadDateMessage }
        << QStringLiteral("1,3");
    // 31.12.1899 and the impossible 30.02.2001 are cleared with the bad-date message when the cell
    // is left, whether by go or by leaving the grid. 01.01.1901 below is kept.
    QTest::newRow("opening date 31.12.1899 cleared")
        << accounts << QStringList { QStringLiteral("1,3=31121899"), QStringLiteral("go 1,4") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { kBadDateMessage }
        << QStringLiteral("1,3");
    QTest::newRow("opening date 30.02.2001 cleared on leaving the grid")
        << accounts << QStringList { QStringLiteral("1,3=30022001"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { kBadDateMessage }
        << QStringLiteral("1,3");
    // A read date that is only the blank mask is emptied on leaving, without a message.
    QTest::newRow("the blank date read is emptied quietly")
        << accounts
        << QStringList { QStringLiteral("read Банк|40817810938160925982|  .  .    |Вклад рубли|100"),
               QStringLiteral("go 1,3"), QStringLiteral("tab") }
        << QStringList { accountRowText(QString()) } << QStringList {} << QStringLiteral("1,4");
    QTest::newRow("opening date 01.01.1901 kept")
        << accounts << QStringList { QStringLiteral("1,3=01011901"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1|||01.01.1901||") } << QStringList {} << QStringLiteral("1,4");

    // The two-word columns: judged when their own cell is left or the row is added, never
    // while another cell is typed in.
    QTest::newRow("one-word kind of account read: nothing while the other cells are typed")
        << accounts
        << QStringList { QStringLiteral("read Банк|40817810938160925982||Депозит|"),
               QStringLiteral("1,3=01012000"), QStringLiteral("1,5=1000") }
        << QStringList { QStringLiteral("1|Банк|40817810938160925982|01.01.2000|Депозит|1000") }
        << QStringList {} << QStringLiteral("1,5");
    // A one-word kind is told once when its cell is left, and both the word and the keyboard stay
    // there.
    QTest::newRow("one-word kind of account: told once when left")
        << accounts << QStringList { QStringLiteral("1,4=Депозит"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1||||Депозит|") } << QStringList { kAccountKind }
        << QStringLiteral("1,4");
    // A read row with a one-word kind is judged on add, and the row is not added.
    QTest::newRow("one-word kind of account read: told when the row is added")
        << accounts
        << QStringList { QStringLiteral("read Банк|40817810938160925982|01.01.2000|Депозит|1"),
               QStringLiteral("add") }
        << QStringList { QStringLiteral("1|Банк|40817810938160925982|01.01.2000|Депозит|1") }
        << QStringList { kAccountKind } << QStringLiteral("1,4");
    // The use term is judged only when its own cell, 1,2, is entered and left. Typing in 1,3 and
    // leaving it says nothing about the use term.
    QTest::newRow("one-word use term read: nothing while another cell is typed, told when left")
        << inUse
        << QStringList { QStringLiteral("read |бессрочное|||"), QStringLiteral("1,3=договор"),
               QStringLiteral("tab"), QStringLiteral("go 1,2"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1||бессрочное|договор||") } << QStringList { kUseTerm }
        << QStringLiteral("1,2");
    // In the use-term column a comma counts as the separator.
    QTest::newRow("use term with a comma passes")
        << inUse << QStringList { QStringLiteral("1,2=бессрочное,пользование"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1||бессрочное,пользование|||") } << QStringList {}
        << QStringLiteral("1,3");

    // Amounts: one decimal comma, thousands marks dropped, whatever the separators.
    QTest::newRow("amount with thousands points")
        << obligations << QStringList { QStringLiteral("1,4=1.000.000") }
        << QStringList { QStringLiteral("1||||1000000|") } << QStringList {} << QString();
    QTest::newRow("amount with thousands points and a decimal comma")
        << obligations << QStringList { QStringLiteral("1,4=187.450,32") }
        << QStringList { QStringLiteral("1||||187450,32|") } << QStringList {} << QString();
    // In accounts the amount sits in column 5, and a decimal point becomes a comma.
    QTest::newRow("amount with a decimal point")
        << accounts << QStringList { QStringLiteral("1,5=187450.32") }
        << QStringList { QStringLiteral("1|||||187450,32") } << QStringList {} << QString();
    // Column 5 of obligations is not filtered as an amount, so 1.5x stays as typed, while column 4
    // drops the letter.
    QTest::newRow("amount with letters and blanks")
        << obligations << QStringList { QStringLiteral("1,4=12а,5"), QStringLiteral("1,5=1.5x") }
        << QStringList { QStringLiteral("1||||12,5|1.5x") } << QStringList {} << QString();

    // The total of securities.
    QTest::newRow("total of securities on entering it")
        << securities
        << QStringList { QStringLiteral("1,3=2,5"), QStringLiteral("1,4=4"), QStringLiteral("go 1,5") }
        << QStringList { QStringLiteral("1|||2,5|4|10") } << QStringList {} << QStringLiteral("1,5");
    // The total is written when its cell is entered, 2,5 × 4 = 10 above. With both factors empty,
    // nothing is written.
    QTest::newRow("an empty row gets no total")
        << securities << QStringList { QStringLiteral("go 1,5"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||||") } << QStringList {} << QString();

    // Rows.
    QTest::newRow("unfinished row is not followed by another")
        << obligations
        << QStringList { QStringLiteral("1,1=Кредит"), QStringLiteral("1,2=Банк"),
               QStringLiteral("1,3=Договор"), QStringLiteral("1,4=100"), QStringLiteral("add") }
        << QStringList { QStringLiteral("1|Кредит|Банк|Договор|100|") }
        << QStringList { kUnfinishedRowMessage } << QStringLiteral("1,5");
    // Deleting the only row blanks its cells instead of removing it.
    QTest::newRow("deleting the only row empties it")
        << obligations
        << QStringList { QStringLiteral("1,1=a"), QStringLiteral("1,4=5"), QStringLiteral("delete 1") }
        << QStringList { QStringLiteral("1|||||") } << QStringList {} << QString();
    // Cancelling restores the text the cell had when this edit began, not an empty cell.
    QTest::newRow("Escape gives the cell back its text")
        << obligations
        << QStringList { QStringLiteral("1,1=Кредит"), QStringLiteral("tab"), QStringLiteral("1,1=Заём"),
               QStringLiteral("cancel") }
        << QStringList { QStringLiteral("1|Кредит||||") } << QStringList {} << QString();

    // The entry panel of section 4.1.
    QTest::newRow("panel: shares, amounts read as amounts")
        << shares << QStringList { QStringLiteral("panel ООО Ромашка|Москва|1.000.000|1.5,0|20||Устав") }
        << QStringList { QStringLiteral("1|ООО Ромашка|Москва|1000000|1,50*20|Устав") } << QStringList {}
        << QString();
    // The panel cells are name, address, capital, nominal, count, percent and basis. A share is
    // stored either as the percent or as nominal*count. A panel with neither is refused with one
    // message and adds no row. Amounts are filtered as they are in cells, so 1.000.000 gives
    // 1000000 and 1.5,0 gives 1,50.
    QTest::newRow("panel: a share in per cent, then a second row")
        << shares
        << QStringList { QStringLiteral("panel А|Б|10000|||25,5|В"), QStringLiteral("panel Г|Д|1||||Е"),
               QStringLiteral("panel Г|Д|1|1|3||Е") }
        << QStringList { QStringLiteral("1|А|Б|10000|25,5|В"), QStringLiteral("2|Г|Д|1|1*3|Е") }
        << QStringList { kPanelIncompleteMessage } << QString();

    // What the frame in a window shows the same way.
    for (const quillet::testing::TableCase& c : quillet::testing::commonTableCases())
        QTest::newRow(c.name) << int(sectionOf(c.kind)) << c.steps << c.rows << c.messages << c.current;
}

void TestTableEditor::events()
{
    QFETCH(int, section);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    QFETCH(QString, current);

    // checkTableCase plays the steps on the table and compares the rows, the messages and, when
    // one is given, the current cell.
    EditorTable table { Section(section) };
    quillet::testing::checkTableCase(table, steps, rows, messages, current);
}

void TestTableEditor::cancelledEditRestoresTheBank()
{
    // A code typed and then cancelled leaves neither the bank's name nor its account format.
    const BankDirectory banks = quillet::testing::sampleBanks();
    // Only a bank directory is given; the second directory is null.
    TableEditor editor(Section::Accounts);
    editor.setDirectories(&banks, nullptr);
    editor.editStarted(1, 1);
    // Typing a known code writes the looked-up bank into the same cell and gives the account cell
    // its grouped mask.
    const TableOutcome typed = editor.textTyped(1, 1, QStringLiteral("044525225"));
    QCOMPARE(typed.writes, (QList<CellWrite> { { 1, 1, banks.lookUp(QStringLiteral("044525225")) } }));
    QCOMPARE(editor.editMask(2, 1), QStringLiteral("000-00-000-0-00000000000"));
    // Cancelling writes the cell back to the empty text it had before the edit, and the bank code
    // and account mask are dropped with it.
    QCOMPARE(editor.editCancelled().writes, (QList<CellWrite> { { 1, 1, QString() } }));
    QCOMPARE(editor.bankCode(1), QString());
    QCOMPARE(editor.editMask(2, 1), QString());
    // Nothing is being edited any more: a second cancel changes nothing.
    QCOMPARE(editor.editCancelled(), TableOutcome {});
}

void TestTableEditor::unfinishedMaskedCellsAreNotFilled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unfinished");
    // Masked text counts as unfinished while blanks remain in its digit positions. Ordinary text
    // that contains blanks does not.
    QTest::newRow("half date") << QStringLiteral("12.03.    ") << true;
    QTest::newRow("whole date") << QStringLiteral("12.03.2001") << false;
    QTest::newRow("half account") << QStringLiteral("408-17-810-9-381        ") << true;
    QTest::newRow("whole account") << QStringLiteral("408-17-810-9-38160925982") << false;
    QTest::newRow("free text with blanks") << QStringLiteral("Вклад до востребования") << false;
}

void TestTableEditor::unfinishedMaskedCellsAreNotFilled()
{
    QFETCH(QString, text);
    QFETCH(bool, unfinished);
    QCOMPARE(isUnfinishedMaskedText(text), unfinished);
    // The question before printing names a table whose last row holds such a cell.
    TableSection table;
    table.rows = { TableRow { { QStringLiteral("Банк"), text, QStringLiteral("01.01.2000"),
        QStringLiteral("Вклад рубли"), QStringLiteral("1") } } };
    // A last row holding such an unfinished cell is not consistent.
    QCOMPARE(isLastRowConsistent(table), !unfinished);
}

QTEST_GUILESS_MAIN(TestTableEditor)
#include "tst_tableeditor.moc"

/*
 * Tests the table frame through the FrameTable harness, which holds a TableFrame of one TableKind
 * in a window together with a message log and an outside field. The data-driven cases use a small
 * step language: parseTableStep reads each step and checkTableCase replays it, then compares the
 * row texts (row number, then cells, joined by '|'), the messages and the cell the keyboard ends
 * in. The other slots drive the grid, completer, clipboard and entry panel directly with key
 * presses. Each slot builds its own FrameTable. Step strings give a cell row first ("1,4");
 * typeInto, cell, setCell and editMask take the column first, and bankCode takes a row.
 */
#include "quillet/Directories.h"
#include "quillet/entry/GridColumns.h"
#include "quillet/entry/TableFrame.h"

#include "FrameTable.h"
#include "Typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace quillet;
using namespace quillet::entry;
using quillet::testing::FrameTable;
using quillet::testing::typeText;

namespace {

// Takes one step of the table cases' language.
bool run(FrameTable& table, const QString& step)
{
    const std::optional<quillet::testing::TableStep> parsed = quillet::testing::parseTableStep(step);
    // take runs only when parsing gave a value, so a misspelt step fails the caller's QVERIFY just
    // as a step the table refuses does.
    return parsed && table.take(*parsed);
}

} // namespace

// Each *_data slot fills QTest rows, and the slot of the same name without the suffix fetches
// them, one run per row.
class TestTableFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
    void bankCodesFollowTheirRows();
    void completerFillsTheBank();
    void pastedBlockKeepsWhatTheColumnAllows();
    void editorSurvivesAModalMessage();
    void keyboardGoesThroughTheGrid();
    void loadedRowsMergeAsTheReaderAddsThem();
    void configuration();
    void typingAfterAMessage_data();
    void typingAfterAMessage();
    void twoWordRuleWaitsForItsCell();
    void escapeGivesTheCellBack();
    void enterInThePanelAddsTheRow();
    void addedRowTakesTheKeyboard_data();
    void addedRowTakesTheKeyboard();
};

void TestTableFrame::typing_data()
{
    // The kind travels as an int, and typing() casts it back to TableKind. The expected messages
    // are listed in the order they are shown.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("current"); // the cell the keyboard ends in; empty: not checked

    // Kinds as ints, to match the int column.
    const int accounts = int(TableKind::Accounts);
    const int shares = int(TableKind::Participation);
    const int securities = int(TableKind::Securities);
    const int inUse = int(TableKind::RealEstateInUse);
    const int obligations = int(TableKind::Obligations);
    // The expected bank cell for each of the two codes used. A bank filled in from a code appears
    // in the row text in this braced form, while a free-typed name such as Банк appears as typed.
    const QString sber = QStringLiteral("{044525225}");
    const QString kazan = QStringLiteral("{049205000}");
    // Expected message texts, compared with what the message log records.
    const QString wrongKey = QStringLiteral("Проверьте правильность ввода номера счета!!!");
    const QString length = QStringLiteral(
        "Внимание! Вы ввели номер счета, отличающийся от принятого в банках Российской Федерации "
        "(20 цифр).\r\n Убедитесь в правильности внесенных Вами сведений!");
    const QString badDate = QStringLiteral("Ошибка в дате!!!");
    const QString percent = QStringLiteral("Внимание! Доля участия — число больше 0 и не больше 100.");
    const QString panelIncomplete
        = QStringLiteral("Для добавления сведений в таблицу заполните, пожалуйста, все поля формы!!!");
    const QString useTerm
        = QStringLiteral("В поле \"Вид и сроки пользования\" обязательно должно быть два слова, разделённые "
                         "пробелом, косой чертой, дефисом или запятой.");
    const QString accountKind = QStringLiteral(
        "В поле \"Вид и валюта счета\" обязательно должно быть два слова, разделённые пробелом, "
        "косой чертой или дефисом.");

    // A complete account row with a free-typed account number and the given opening date.
    auto accountRowText = [](const QString& date) -> QString {
        return QStringLiteral("1|Банк|40817810938160925982|") + date + QStringLiteral("|Вклад рубли|100");
    };

    // A known code in the bank cell fills the bank with no message and leaves the other four cells
    // empty.
    QTest::newRow("known code gives the bank")
        << accounts << QStringList { QStringLiteral("1,1=044525225") }
        << QStringList { QStringLiteral("1|") + sber + QStringLiteral("||||") } << QStringList {}
        << QString();
    // Once a bank is known, the account takes the bank's mask. The 20 digits 40817810938160925982
    // are grouped 3-2-3-1-11 and shown as 408-17-810-9-38160925982.
    QTest::newRow("account matching the bank's key")
        << accounts
        << QStringList { QStringLiteral("1,1=044525225"), QStringLiteral("1,2=40817810938160925982") }
        << QStringList { QStringLiteral("1|") + sber + QStringLiteral("|408-17-810-9-38160925982|||") }
        << QStringList {} << QString();
    // The account differs from the previous case only in the ninth digit, 8 instead of 9. The
    // wrong-key message comes as the last digit is typed, and the keyboard stays in row 1, column
    // 2.
    QTest::newRow("account not matching the key, told at the 20th digit")
        << accounts
        << QStringList { QStringLiteral("1,1=044525225"), QStringLiteral("1,2=40817810838160925982") }
        << QStringList { QStringLiteral("1|") + sber + QStringLiteral("|408-17-810-8-38160925982|||") }
        << QStringList { wrongKey } << QStringLiteral("1,2");
    // The same ninth-digit check with a code ending in 000: 7 is accepted here, and 2 is refused
    // in the next case.
    QTest::newRow("code ending in 000, right key")
        << accounts
        << QStringList { QStringLiteral("1,1=049205000"), QStringLiteral("1,2=40702810700000001234") }
        << QStringList { QStringLiteral("1|") + kazan + QStringLiteral("|407-02-810-7-00000001234|||") }
        << QStringList {} << QString();
    // Here current is empty, so where the keyboard ends is not checked.
    QTest::newRow("code ending in 000, key of its last three digits")
        << accounts
        << QStringList { QStringLiteral("1,1=049205000"), QStringLiteral("1,2=40702810200000001234") }
        << QStringList { QStringLiteral("1|") + kazan + QStringLiteral("|407-02-810-2-00000001234|||") }
        << QStringList { wrongKey } << QString();
    // With no bank code the account is free text, and 19 characters draw the 20-digit warning on
    // Tab while the cursor stays in the cell. The expected row also has its fourth cell filled in
    // from the account number.
    QTest::newRow("free account of 19 characters is warned about, the cursor back in it")
        << accounts
        << QStringList { QStringLiteral("1,1=Банк"), QStringLiteral("1,2=4081781093816092598"),
               QStringLiteral("tab") }
        << QStringList { QStringLiteral("1|Банк|4081781093816092598||Российский рубль|") }
        << QStringList { length } << QStringLiteral("1,2");
    // Only five digits are typed into the bank's mask, so Tab warns and keeps the cursor. Typing 6
    // then continues after the digits, and leaving warns a second time. Mask positions still
    // unfilled show as spaces in the row text.
    QTest::newRow("typing on after the 20-digit warning adds to the account's end")
        << accounts
        << QStringList { QStringLiteral("1,1=044525225"), QStringLiteral("1,2=12345"), QStringLiteral("tab"),
               QStringLiteral("type 6"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|") + sber + QStringLiteral("|123-45-6  - -           |||") }
        << QStringList { length, length } << QString();
    // With exactly 20 characters there is no message, and "go 1,3" reaches column 3.
    QTest::newRow("free account of 20 characters is not")
        << accounts
        << QStringList { QStringLiteral("1,1=Банк"), QStringLiteral("1,2=40817810938160925982"),
               QStringLiteral("go 1,3") }
        << QStringList { QStringLiteral("1|Банк|40817810938160925982||Российский рубль|") } << QStringList {}
        << QStringLiteral("1,3");
    // With 978 in place of 810 in the account, the fourth cell is left empty. No move follows, so
    // the keyboard is still in column 2.
    QTest::newRow("a one-word currency is not filled in, the account typed to the end")
        << accounts << QStringList { QStringLiteral("1,1=Банк"), QStringLiteral("1,2=40817978938160925982") }
        << QStringList { QStringLiteral("1|Банк|40817978938160925982|||") } << QStringList {}
        << QStringLiteral("1,2");
    // Депозит alone breaks the two-word rule. Tab is refused, the cell keeps the word and the
    // cursor returns to it.
    QTest::newRow("a kind of account in one word sends the cursor back")
        << accounts << QStringList { QStringLiteral("1,4=Депозит"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1||||Депозит|") } << QStringList { accountKind }
        << QStringLiteral("1,4");
    // The date is typed last, so it is still in its editor when "add" moves the focus to the
    // button. The date is refused and cleared, no row is added, and the other cells keep their
    // text.
    QTest::newRow("an opening date that is no date is told when the add button takes the focus")
        << accounts
        << QStringList { QStringLiteral("1,1=Банк"), QStringLiteral("1,2=40817810938160925982"),
               QStringLiteral("1,4=Вклад рубли"), QStringLiteral("1,5=100"), QStringLiteral("1,3=30022001"),
               QStringLiteral("add") }
        << QStringList { accountRowText(QString()) } << QStringList { badDate } << QStringLiteral("1,3");
    // 1203 is half a date and 30.02.2001 is no calendar date. Both are refused and cleared,
    // whether the cell is left by leaving the grid, by "go" or by Tab.
    QTest::newRow("a half-typed date is told when the grid is left")
        << accounts << QStringList { QStringLiteral("1,3=1203"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { badDate } << QStringLiteral("1,3");
    QTest::newRow("opening date 30.02.2001 cleared")
        << accounts << QStringList { QStringLiteral("1,3=30022001"), QStringLiteral("go 1,4") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { badDate } << QStringLiteral("1,3");
    QTest::newRow("half-typed opening date cleared")
        << accounts << QStringList { QStringLiteral("1,3=1203"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { badDate } << QStringLiteral("1,3");
    // 01011901 is accepted, shown with points, and Tab moves on to column 4.
    QTest::newRow("opening date 01.01.1901 kept on moving")
        << accounts << QStringList { QStringLiteral("1,3=01011901"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1|||01.01.1901||") } << QStringList {} << QStringLiteral("1,4");
    // In Obligations, column 4 drops the letter from 12а,5 to leave 12,5. Column 5 keeps 1.5x
    // unchanged.
    QTest::newRow("numeric column keeps digits and one decimal comma")
        << obligations << QStringList { QStringLiteral("1,4=12а,5"), QStringLiteral("1,5=1.5x") }
        << QStringList { QStringLiteral("1||||12,5|1.5x") } << QStringList {} << QString();
    // 1.000.000 has its thousands points removed, giving 1000000.
    QTest::newRow("thousands points in a numeric column are dropped")
        << obligations << QStringList { QStringLiteral("1,4=1.000.000"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1||||1000000|") } << QStringList {} << QStringLiteral("1,5");
    // 1.000 in column 3 reads as 1000. Column 5 is then filled as column 3 times column 4: 1000 ×
    // 15 = 15000.
    QTest::newRow("a lone point before three digits in roubles marks thousands")
        << securities
        << QStringList { QStringLiteral("1,3=1.000"), QStringLiteral("1,4=15"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||1000|15|15000") } << QStringList {} << QString();
    // Below one the point is a decimal mark instead. 0,001 × 2,500 = 0,0025, and 2.500 in column 4
    // keeps its three decimals as 2,500.
    QTest::newRow("a nominal value below one keeps its thousandths, a number its decimals")
        << securities
        << QStringList { QStringLiteral("1,3=0,001"), QStringLiteral("1,4=2.500"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||0,001|2,500|0,0025") } << QStringList {} << QString();
    // The area column keeps 2.500 as 2,500 rather than reading it as 2500.
    QTest::newRow("an area keeps its thousandths")
        << inUse << QStringList { QStringLiteral("1,5=2.500"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||||2,500") } << QStringList {} << QString();
    // 1,000 in a sum owed becomes 1000, while 12,5 in the earlier case stays a decimal.
    QTest::newRow("a lone comma before three digits in a sum owed marks thousands")
        << obligations << QStringList { QStringLiteral("1,4=1,000"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1||||1000|") } << QStringList {} << QString();
    // In 187.450,32 the point is dropped as a thousands mark and the comma stays decimal, giving
    // 187450,32.
    QTest::newRow("a decimal point in a balance is the decimal comma")
        << accounts << QStringList { QStringLiteral("1,5=187.450,32"), QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||||187450,32") } << QStringList {} << QString();
    // The use term obeys the two-word rule: one word is refused on Tab and the cursor returns to
    // it.
    QTest::newRow("one-word use term sends the cursor back")
        << inUse << QStringList { QStringLiteral("1,2=бессрочное"), QStringLiteral("tab") }
        << QStringList { QStringLiteral("1||бессрочное|||") } << QStringList { useTerm }
        << QStringLiteral("1,2");
    // A comma between the two words passes, and the keyboard moves on to column 3.
    QTest::newRow("use term with a comma passes")
        << inUse
        << QStringList { QStringLiteral("1,2=бессрочное,пользование"), QStringLiteral("1,3=договор") }
        << QStringList { QStringLiteral("1||бессрочное,пользование|договор||") } << QStringList {}
        << QStringLiteral("1,3");

    // Section 4.1 and its entry panel.
    const QStringList organisation { QStringLiteral("organisationNameField=ООО Ромашка"),
        QStringLiteral("organisationAddressField=Москва"),
        QStringLiteral("shareBasisField=Учредительный договор"), QStringLiteral("capitalField=10000") };
    // With the default form, nominal value and count join in column 4 as value*count: 100 and 20
    // give 100*20.
    QTest::newRow("shares of a joint-stock company")
        << shares
        << organisation
            + QStringList { QStringLiteral("nominalValueField=100"), QStringLiteral("shareCountField=20"),
                  QStringLiteral("add") }
        << QStringList { QStringLiteral("1|ООО Ромашка|Москва|10000|100*20|Учредительный договор") }
        << QStringList {} << QString();
    // form=1 switches to a per-cent share. The panel is empty after each add, so the organisation
    // is typed again before the second row, which is numbered 2.
    QTest::newRow("a share in per cent, then a second row")
        << shares
        << organisation
            + QStringList { QStringLiteral("form=1"), QStringLiteral("sharePercentField=25,5"),
                  QStringLiteral("add") }
            + organisation
            + QStringList { QStringLiteral("form=0"), QStringLiteral("nominalValueField=1"),
                  QStringLiteral("shareCountField=3"), QStringLiteral("add") }
        << QStringList { QStringLiteral("1|ООО Ромашка|Москва|10000|25,5|Учредительный договор"),
               QStringLiteral("2|ООО Ромашка|Москва|10000|1*3|Учредительный договор") }
        << QStringList {} << QString();
    // Thousands points are dropped in the capital and in the nominal value: 1.000.000 gives
    // 1000000 and 1.000 gives 1000.
    QTest::newRow("panel amounts with thousands points")
        << shares
        << QStringList { QStringLiteral("organisationNameField=ООО Ромашка"),
               QStringLiteral("organisationAddressField=Москва"), QStringLiteral("shareBasisField=Устав"),
               QStringLiteral("capitalField=1.000.000"), QStringLiteral("nominalValueField=1.000"),
               QStringLiteral("shareCountField=20"), QStringLiteral("add") }
        << QStringList { QStringLiteral("1|ООО Ромашка|Москва|1000000|1000*20|Устав") } << QStringList {}
        << QString();
    // 2.125 as a per-cent share keeps three decimals as 2,125.
    QTest::newRow("a share in per cent keeps its thousandths")
        << shares
        << organisation
            + QStringList { QStringLiteral("form=1"), QStringLiteral("sharePercentField=2.125"),
                  QStringLiteral("add") }
        << QStringList { QStringLiteral("1|ООО Ромашка|Москва|10000|2,125|Учредительный договор") }
        << QStringList {} << QString();
    // In 1.5a,0 the letter and the second separator are dropped, giving 1,50. The count takes
    // digits only, so 2,5 becomes 25.
    QTest::newRow("key filters of the panel")
        << shares
        << organisation
            + QStringList { QStringLiteral("nominalValueField=1.5a,0"), QStringLiteral("shareCountField=2,5"),
                  QStringLiteral("add") }
        << QStringList { QStringLiteral("1|ООО Ромашка|Москва|10000|1,50*25|Учредительный договор") }
        << QStringList {} << QString();
    // Shares from 0 to 100,5: 0 and 100,5 are refused when the panel is left, and 100 is accepted.
    // Nothing is added, so the grid keeps its one empty row.
    QTest::newRow("share 0 refused") << shares
                                     << QStringList { QStringLiteral("form=1"),
                                            QStringLiteral("sharePercentField=0"), QStringLiteral("leave") }
                                     << QStringList { QStringLiteral("1|||||") } << QStringList { percent }
                                     << QString();
    QTest::newRow("share 100 accepted")
        << shares
        << QStringList { QStringLiteral("form=1"), QStringLiteral("sharePercentField=100"),
               QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||||") } << QStringList {} << QString();
    QTest::newRow("share 100,5 refused")
        << shares
        << QStringList { QStringLiteral("form=1"), QStringLiteral("sharePercentField=100,5"),
               QStringLiteral("leave") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { percent } << QString();
    // The count is missing, so add is refused with the panel message.
    QTest::newRow("panel with a field missing")
        << shares
        << organisation + QStringList { QStringLiteral("nominalValueField=100"), QStringLiteral("add") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { panelIncomplete } << QString();
    // Nominal value and count stop counting once form=1 is chosen. The per-cent field is empty, so
    // add is refused.
    QTest::newRow("shares are not taken while another form is chosen")
        << shares
        << organisation
            + QStringList { QStringLiteral("nominalValueField=100"), QStringLiteral("shareCountField=2"),
                  QStringLiteral("form=1"), QStringLiteral("add") }
        << QStringList { QStringLiteral("1|||||") } << QStringList { panelIncomplete } << QString();

    // What the editor alone does the same way.
    for (const quillet::testing::TableCase& c : quillet::testing::commonTableCases())
        QTest::newRow(c.name) << int(c.kind) << c.steps << c.rows << c.messages << c.current;
}

void TestTableFrame::typing()
{
    QFETCH(int, kind);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    QFETCH(QString, current);

    // A fresh frame for each row. checkTableCase checks where the keyboard ends only when current
    // is not empty.
    FrameTable w { TableKind(kind) };
    quillet::testing::checkTableCase(w, steps, rows, messages, current);
}

void TestTableFrame::bankCodesFollowTheirRows()
{
    FrameTable w { TableKind::Accounts };
    // Row 1 has a free bank name, row 2 the code 049205000, and row 3 only the code 044525225.
    const QStringList rows[] = {
        { QStringLiteral("Банк"), QStringLiteral("40817810938160925982"), QStringLiteral("01012000"),
            QStringLiteral("Вклад рубли"), QStringLiteral("1") },
        { QStringLiteral("049205000"), QStringLiteral("40702810700000001234"), QStringLiteral("01012000"),
            QStringLiteral("Вклад рубли"), QStringLiteral("1") },
        { QStringLiteral("044525225") },
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            QVERIFY(w.typeInto(c + 1, r + 1, rows[r][c]));
        // The third row is not added, so it stays the grid's open last row and the grid has three
        // rows.
        if (r < 2)
            QVERIFY(run(w, QStringLiteral("add")));
    }
    QCOMPARE(w.frame->rowCount(), 3);
    QVERIFY(w.messageLog.shown.isEmpty());

    // Deleting row 1 renumbers the rest, and each code moves up with its row.
    QVERIFY(run(w, QStringLiteral("delete 1")));
    QCOMPARE(w.rows().at(0).left(2), QStringLiteral("1|"));
    QCOMPARE(w.frame->bankCode(1), QStringLiteral("049205000"));
    QCOMPARE(w.frame->bankCode(2), QStringLiteral("044525225"));
    // The Sberbank row, now row 2, takes its account in the bank's format and checks its key.
    QVERIFY(w.typeInto(2, 2, QStringLiteral("40817810838160925982")));
    QCOMPARE(w.frame->cell(2, 2), QStringLiteral("408-17-810-8-38160925982"));
    QCOMPARE(
        w.messageLog.texts(), QStringList { QStringLiteral("Проверьте правильность ввода номера счета!!!") });

    // Deleting row 1 again leaves the third typed row as row 1, still with its code and the
    // account mask that comes with it.
    QVERIFY(run(w, QStringLiteral("delete 1")));
    QCOMPARE(w.frame->bankCode(1), QStringLiteral("044525225"));
    QCOMPARE(w.frame->editMask(2, 1), TableFrame::kAccountMask);
    // Emptying the only row forgets its bank too: its next account number is free text.
    QVERIFY(run(w, QStringLiteral("delete 1")));
    QCOMPARE(w.rows(), QStringList { QStringLiteral("1|||||") });
    QCOMPARE(w.frame->editMask(2, 1), QString());
}

void TestTableFrame::completerFillsTheBank()
{
    FrameTable w { TableKind::Accounts };
    // "сбер" opens the completer with one match. The cell holds the typed text until a match is
    // taken.
    QVERIFY(w.typeInto(1, 1, QStringLiteral("сбер")));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCompleter* completer = w.frame->findChild<QCompleter*>();
    QVERIFY(completer);
    QTRY_VERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->completionModel()->rowCount(), 1);
    QCOMPARE(w.frame->cell(1, 1), QStringLiteral("сбер"));

    // Digits of a code find the banks whose code holds them.
    editor->selectAll();
    // The completion model updates after the keys, so QTRY waits for it.
    typeText(editor, QStringLiteral("9205"));
    QTRY_COMPARE(completer->completionModel()->rowCount(), 1);
    QCOMPARE(
        completer->completionModel()->index(0, 0).data().toString().left(9), QStringLiteral("049205000"));

    // Taking the match with Return fills the cell with the bank's entry and records its code. The
    // next account then takes the bank's mask without a message.
    completer->popup()->setCurrentIndex(completer->completionModel()->index(0, 0));
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(w.frame->cell(1, 1), w.banks().lookUp(QStringLiteral("049205000")));
    QCOMPARE(w.frame->bankCode(1), QStringLiteral("049205000"));

    QVERIFY(w.typeInto(2, 1, QStringLiteral("40702810700000001234")));
    QCOMPARE(w.frame->cell(2, 1), QStringLiteral("407-02-810-7-00000001234"));
    QVERIFY(w.messageLog.shown.isEmpty());
}

void TestTableFrame::pastedBlockKeepsWhatTheColumnAllows()
{
    FrameTable w { TableKind::Accounts };
    // The balance cell is opened empty. The paste keeps only digits and the decimal comma, so
    // "Остаток: 12 345,67 руб." plus a line break gives 12345,67.
    QVERIFY(w.typeInto(5, 1, QString()));
    QGuiApplication::clipboard()->setText(QStringLiteral("Остаток: 12 345,67 руб.\r\n"));
    w.press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.frame->cell(5, 1), QStringLiteral("12345,67"));

    // Free text takes neither brackets nor characters outside code page 1251, and stays on one
    // line.
    QVERIFY(w.typeInto(4, 1, QStringLiteral("Вклад [до] 中")));
    // The paste goes after what typing kept ("Вклад до "), and its line break becomes a single
    // space.
    QGuiApplication::clipboard()->setText(QStringLiteral("востребования\r\nрубли"));
    w.press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.frame->cell(4, 1), QStringLiteral("Вклад до востребования рубли"));
}

void TestTableFrame::editorSurvivesAModalMessage()
{
    // The window's messages are modal boxes; the editor that raised one stays open under it and
    // keeps what was typed.
    FrameTable w { TableKind::Accounts };
    // Messages are shown as modal boxes here, as in the window.
    w.messageLog.boxes = true;
    QVERIFY(w.typeInto(1, 1, QStringLiteral("044525225")));
    QVERIFY(w.typeInto(2, 1, QString()));
    // A QPointer, so an editor deleted under the box reads as null rather than dangling.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    typeText(editor, QStringLiteral("40817810838160925982"));
    QCOMPARE(w.messages(), QStringList { QStringLiteral("Проверьте правильность ввода номера счета!!!") });
    QVERIFY(editor && editor->isVisible());
    // Activating the window stands in for closing the box. The focus must then still be in the
    // same editor.
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(w.frame->cell(2, 1), QStringLiteral("408-17-810-8-38160925982"));
    // Correcting the key digit is a change like any other.
    editor->setCursorPosition(11);
    typeText(editor, QStringLiteral("9"));
    QCOMPARE(w.frame->cell(2, 1), QStringLiteral("408-17-810-9-38160925982"));
    // The corrected number matches the key, so no second message is added.
    QCOMPARE(w.messages().size(), 1);
}

void TestTableFrame::keyboardGoesThroughTheGrid()
{
    // Tab comes into the first data cell, where typing starts at once, goes through the cells of
    // the row and, past the last one, on to the next control; Shift+Tab leaves before the first.
    FrameTable w { TableKind::Obligations };
    // Entering by Tab lands on column 1, skipping the number column 0.
    w.grid()->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.grid()->currentColumn(), 1);
    // The keys go to whatever has the focus. They reach the cell without any explicit edit step.
    for (char c : { 'L', 'o', 'a', 'n' })
        QTest::keyClick(QApplication::focusWidget(), c);
    QCOMPARE(w.frame->cell(1, 1), QStringLiteral("Loan"));
    // Each Tab moves one column to the right, through columns 2 to 5.
    for (int column = 2; column <= 5; ++column) {
        w.press(Qt::Key_Tab);
        QCOMPARE(w.grid()->currentColumn(), column);
    }
    // Past column 5 the focus leaves both the grid and its editors.
    w.press(Qt::Key_Tab);
    QVERIFY(!w.grid()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(QApplication::focusWidget() != w.grid());

    // The same with no editor open, as after a message: the cells, then on.
    w.grid()->setFocus(Qt::MouseFocusReason);
    w.grid()->setCurrentCell(0, 4);
    w.press(Qt::Key_Tab);
    QCOMPARE(w.grid()->currentColumn(), 5);
    QCOMPARE(QApplication::focusWidget(), w.grid());
    w.press(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != w.grid());

    w.grid()->setFocus(Qt::BacktabFocusReason);
    w.grid()->setCurrentCell(0, 1);
    // Shift+Tab from column 1 leaves the grid, and "Loan" stays in the cell.
    w.press(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != w.grid());
    QCOMPARE(w.frame->cell(1, 1), QStringLiteral("Loan"));
}

void TestTableFrame::loadedRowsMergeAsTheReaderAddsThem()
{
    FrameTable w { TableKind::Accounts };
    const QStringList typed { QStringLiteral("044525225"), QStringLiteral("40817810938160925982"),
        QStringLiteral("01012000"), QStringLiteral("Вклад рубли"), QStringLiteral("1") };
    for (int c = 0; c < typed.size(); ++c)
        QVERIFY(w.typeInto(c + 1, 1, typed[c]));
    // addRow leaves an empty last row after the typed one, and the first merged row goes into it.
    QVERIFY(w.frame->addRow());

    // What a file may hold and typing would refuse: an opening date out of range, an empty cell
    // in an earlier row, an account number in no format.
    const TableRow first { { QStringLiteral("Банк"), QStringLiteral("1234"), QStringLiteral("01.01.1900"),
        QStringLiteral("Вклад рубли"), QString() } };
    const TableRow second { { QStringLiteral("044525225"), QStringLiteral("40817810838160925982"),
        QStringLiteral("31.12.2099"), QStringLiteral("Депозит"), QStringLiteral("1.000,5") } };
    // A snapshot of the typed row, to check that merging leaves it untouched.
    const TableRow typedRow = w.frame->table().rows.first();
    w.frame->mergeRows({ first, second });
    // The first row read goes into the empty last row, the second after it.
    QCOMPARE(w.frame->table().rows, (QList<TableRow> { typedRow, first, second }));
    // Merged rows are numbered on from the rows already there.
    QCOMPARE(w.rows().at(2).section(u'|', 0, 0), QStringLiteral("3"));
    // The typed row keeps its bank; the rows read have none, so their account numbers stay free
    // text until a code is typed again.
    QCOMPARE(w.frame->bankCode(1), QStringLiteral("044525225"));
    QCOMPARE(w.frame->bankCode(3), QString());
    // Row 3 has no bank code, so column 2 of that row has no mask.
    QCOMPARE(w.frame->editMask(2, 3), QString());
    QVERIFY(w.messageLog.shown.isEmpty());

    // Shown as a value: exactly its rows, numbered, none with a code.
    TableSection section;
    // showTable replaces everything, in the section's order (second, then first) and with no empty
    // row added, so table() equals the section.
    section.rows = { second, first };
    w.frame->showTable(section);
    QCOMPARE(w.frame->table(), section);
    QCOMPARE(w.frame->bankCode(1), QString());
    QCOMPARE(w.rows().last().section(u'|', 0, 0), QStringLiteral("2"));
    // With first as the last row, the frame reports that row as inconsistent while still having
    // data.
    QVERIFY(!w.frame->isLastRowConsistent());
    QVERIFY(w.frame->hasData());
    // An empty section still shows one numbered empty row. That row counts as consistent, and the
    // frame reports no data.
    w.frame->showTable(TableSection { QList<TableRow> {} });
    QCOMPARE(w.rows(), QStringList { QStringLiteral("1|||||") });
    QVERIFY(w.frame->isLastRowConsistent());
    QVERIFY(!w.frame->hasData());
}

void TestTableFrame::configuration()
{
    FrameTable w { TableKind::Accounts };
    // -1 at column 0 leaves its designed width at 24, and 0 at column 3 leaves 118. The other
    // values are taken as given, for example 300 for column 1.
    w.frame->setWidths({ -1, 300, 140, 0, 110, 130 });
    // The designed widths; the grid shows them scaled to its font and widened to its width.
    const QList<int> designed = GridColumns::of(w.grid())->designedWidths();
    QCOMPARE(designed.value(0), 24);
    QCOMPARE(designed.value(1), 300);
    QCOMPARE(designed.value(3), 118); // 0 keeps the width
    // Shown widths may be larger than the designed ones, but never smaller.
    for (int c = 0; c < designed.size(); ++c)
        QVERIFY(w.grid()->columnWidth(c) >= designed[c]);
    // Row 0 of cell() is the header, and column 0 holds the row number.
    QCOMPARE(w.frame->cell(0, 0), QStringLiteral("№"));
    QCOMPARE(w.frame->cell(2, 0), QStringLiteral("Номер счета"));
    QCOMPARE(w.frame->cell(0, 1), QStringLiteral("1"));
    // Column 6 and row 2 are outside the grid, so both read as empty.
    QCOMPARE(w.frame->cell(6, 1), QString());
    QCOMPARE(w.frame->cell(1, 2), QString());
    w.frame->setCell(1, 2, QStringLiteral("x")); // outside the grid: ignored
    QCOMPARE(w.frame->rowCount(), 1);
    // The opening date column has a date mask, and the balance column has none.
    QCOMPARE(w.frame->editMask(3, 1), TableFrame::kDateMask);
    QCOMPARE(w.frame->editMask(5, 1), QString());
    // The entry panel is hidden for Accounts but shown for Participation.
    QVERIFY(!w.control<QWidget>(QStringLiteral("entryPanel"))->isVisible());
    QCOMPARE(w.control<QPushButton>(QStringLiteral("addRowButton"))->accessibleName(),
        QStringLiteral("Добавить строку"));
    // A cell's editor is named after its column.
    QVERIFY(w.typeInto(4, 1, QString()));
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Вид и валюта счета"));

    FrameTable shares { TableKind::Participation };
    QVERIFY(shares.control<QWidget>(QStringLiteral("entryPanel"))->isVisible());
    // In Participation the grid cannot be edited directly; rows come only through the panel. The
    // per-cent field starts disabled under the default form.
    QCOMPARE(shares.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!shares.control<QLineEdit>(QStringLiteral("sharePercentField"))->isEnabled());
    QCOMPARE(shares.control<QLineEdit>(QStringLiteral("organisationNameField"))->accessibleName(),
        QStringLiteral("Наименование и организационно-правовая форма организации"));
    // Double-click loads a row back into the panel and chooses its form.
    shares.frame->mergeRows({ TableRow { { QStringLiteral("АО Вега"), QStringLiteral("Тверь"),
        QStringLiteral("500"), QStringLiteral("12,5"), QStringLiteral("Устав") } } });
    // "open 1" loads row 1 into the panel. For this row it chooses form 1, which enables the
    // per-cent field and disables the nominal value, and the row stays in the grid.
    QVERIFY(run(shares, QStringLiteral("open 1")));
    QCOMPARE(shares.control<QLineEdit>(QStringLiteral("organisationNameField"))->text(),
        QStringLiteral("АО Вега"));
    QCOMPARE(shares.control<QComboBox>(QStringLiteral("ownershipFormList"))->currentIndex(), 1);
    QCOMPARE(shares.control<QLineEdit>(QStringLiteral("sharePercentField"))->text(), QStringLiteral("12,5"));
    QVERIFY(shares.control<QLineEdit>(QStringLiteral("sharePercentField"))->isEnabled());
    QVERIFY(!shares.control<QLineEdit>(QStringLiteral("nominalValueField"))->isEnabled());
    QCOMPARE(shares.control<QLineEdit>(QStringLiteral("capitalField"))->text(), QStringLiteral("500"));
    QCOMPARE(shares.control<QLineEdit>(QStringLiteral("shareBasisField"))->text(), QStringLiteral("Устав"));
    QCOMPARE(shares.frame->rowCount(), 1);
    // From the keyboard, Enter on the selected row does the same.
    shares.control<QLineEdit>(QStringLiteral("organisationNameField"))->clear();
    // The name field was cleared first, so its text can only come from Enter on row 1.
    shares.selectRow(1);
    shares.press(Qt::Key_Return);
    QCOMPARE(shares.control<QLineEdit>(QStringLiteral("organisationNameField"))->text(),
        QStringLiteral("АО Вега"));
}

void TestTableFrame::typingAfterAMessage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("boxes"); // the messages are modal boxes, as in the window
    QTest::addColumn<int>("column"); // the cell the message is about
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell"); // what that cell holds after the typing

    const int accounts = int(TableKind::Accounts);
    const int inUse = int(TableKind::RealEstateInUse);
    // Each case runs twice: once with the plain log and once with modal boxes.
    for (const bool boxes : { false, true }) {
        const char* how = boxes ? " (box)" : "";
        QTest::addRow("kind of account in one word%s", how)
            << accounts << QStringList { QStringLiteral("1,4=Депозит"), QStringLiteral("tab") } << boxes << 4
            << QStringLiteral(" рубли") << QStringLiteral("Депозит рубли");
        QTest::addRow("use term in one word%s", how)
            << inUse << QStringList { QStringLiteral("1,2=бессрочное"), QStringLiteral("tab") } << boxes << 2
            << QStringLiteral(" пользование") << QStringLiteral("бессрочное пользование");
        QTest::addRow("half-typed date%s", how)
            << accounts << QStringList { QStringLiteral("1,3=1203"), QStringLiteral("tab") } << boxes << 3
            << QStringLiteral("12032001") << QStringLiteral("12.03.2001");
        QTest::addRow("free account of 19 characters%s", how)
            << accounts << QStringList { QStringLiteral("1,2=4081781093816092598"), QStringLiteral("tab") }
            << boxes << 2 << QStringLiteral("2") << QStringLiteral("40817810938160925982");
        // Twelve digits go into the bank's mask. After the message, the eight more digits typed
        // complete the twenty, giving 408-17-810-9-38160925982.
        QTest::addRow("bank's account of 12 digits%s", how)
            << accounts
            << QStringList { QStringLiteral("1,1=044525225"), QStringLiteral("1,2=408178109381"),
                   QStringLiteral("tab") }
            << boxes << 2 << QStringLiteral("60925982") << QStringLiteral("408-17-810-9-38160925982");
        // The number that does not match the bank's key is selected: typed anew it replaces the
        // old one, and the message is not given again while the cell is being typed in.
        const QStringList wrongKey { QStringLiteral("1,1=044525225"),
            QStringLiteral("1,2=40817810838160925982") };
        QTest::addRow("account not matching the bank's key, typed anew%s", how)
            << accounts << wrongKey << boxes << 2 << QStringLiteral("40817810938160925982")
            << QStringLiteral("408-17-810-9-38160925982");
        QTest::addRow("account not matching the bank's key, typed wrong again%s", how)
            << accounts << wrongKey << boxes << 2 << QStringLiteral("40817810838160925983")
            << QStringLiteral("408-17-810-8-38160925983");
    }
}

void TestTableFrame::typingAfterAMessage()
{
    // After a message about a cell the keyboard is in that cell, ready for typing: the next keys
    // go there and nowhere else (never into the next field of the window).
    QFETCH(int, kind);
    QFETCH(QStringList, steps);
    QFETCH(bool, boxes);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, cell);

    FrameTable w { TableKind(kind) };
    // Set before any step, so each message shown by the steps is a box.
    w.messageLog.boxes = boxes;
    for (const QString& step : steps)
        QVERIFY2(run(w, step), qPrintable(step));
    // The steps must raise exactly one message.
    QCOMPARE(w.messageLog.shown.size(), 1);
    // The window is active again once the box (or the list of banks offered while the code was
    // typed) is gone, as when the user closes it.
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Lets queued events run before the focus is read.
    QApplication::processEvents();
    QCOMPARE(w.grid()->currentColumn(), column);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // The focus must be in the grid or one of its editors.
    QVERIFY(w.grid()->isAncestorOf(focus));
    typeText(focus, typed);
    QCOMPARE(w.frame->cell(column, 1), cell);
    // The outside field stays empty, so none of the keys went past the grid.
    QCOMPARE(w.outside->text(), QString());
    // Still one message: typing in the cell does not raise it again.
    QCOMPARE(w.messageLog.shown.size(), 1);
}

void TestTableFrame::twoWordRuleWaitsForItsCell()
{
    // A row read with a one-word kind of account: typing the other cells says nothing and
    // touches nothing; the kind is judged when its own cell is left.
    FrameTable w { TableKind::Accounts };
    // The row is merged, not typed, so its one-word kind has not been judged yet.
    w.frame->mergeRows({ TableRow { { QStringLiteral("Банк"), QStringLiteral("40817810938160925982"),
        QString(), QStringLiteral("Депозит"), QString() } } });
    QVERIFY(w.typeInto(3, 1, QStringLiteral("01012000")));
    QVERIFY(w.typeInto(5, 1, QStringLiteral("1000")));
    QCOMPARE(w.rows(), QStringList { QStringLiteral("1|Банк|40817810938160925982|01.01.2000|Депозит|1000") });
    QVERIFY(w.messageLog.shown.isEmpty());

    // Entering column 4 with Shift+Tab from column 5 raises nothing.
    w.press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w.grid()->currentColumn(), 4);
    QVERIFY(w.messageLog.shown.isEmpty());
    // Leaving column 4 judges it. One message appears, the cursor stays in column 4, and the date
    // typed earlier is untouched.
    w.press(Qt::Key_Tab);
    QCOMPARE(w.messageLog.texts().size(), 1);
    QCOMPARE(w.grid()->currentColumn(), 4);
    QCOMPARE(w.frame->cell(3, 1), QStringLiteral("01.01.2000"));
}

void TestTableFrame::escapeGivesTheCellBack()
{
    FrameTable w { TableKind::Accounts };
    QVERIFY(w.typeInto(4, 1, QStringLiteral("Вклад рубли")));
    // Tab commits "Вклад рубли", which becomes the value Escape goes back to.
    w.press(Qt::Key_Tab);
    QVERIFY(w.typeInto(4, 1, QStringLiteral("Счёт")));
    QCOMPARE(w.frame->cell(4, 1), QStringLiteral("Счёт")); // kept as it is typed
    // Escape restores the committed text and gives the focus back to the grid.
    w.press(Qt::Key_Escape);
    QCOMPARE(w.frame->cell(4, 1), QStringLiteral("Вклад рубли"));
    QCOMPARE(QApplication::focusWidget(), w.grid());

    // A bank filled in from its code goes with the cancelled edit, and so does its format.
    QVERIFY(w.typeInto(1, 1, QStringLiteral("044525225")));
    QCOMPARE(w.frame->bankCode(1), QStringLiteral("044525225"));
    w.press(Qt::Key_Escape);
    QCOMPARE(w.frame->cell(1, 1), QString());
    QCOMPARE(w.frame->editMask(2, 1), QString());

    // A half-typed date is not kept by Escape either.
    QVERIFY(w.typeInto(3, 1, QStringLiteral("1203")));
    // Escape clears the half date without the refusal message that leaving the cell would give.
    w.press(Qt::Key_Escape);
    QCOMPARE(w.frame->cell(3, 1), QString());
    QVERIFY(w.messageLog.shown.isEmpty());
}

void TestTableFrame::enterInThePanelAddsTheRow()
{
    // Enter goes from field to field, skipping the one the ownership form disables; in the last
    // field it adds the row and the next one starts at the form.
    FrameTable w { TableKind::Participation };
    auto* form = w.control<QComboBox>(QStringLiteral("ownershipFormList"));
    form->setFocus(Qt::TabFocusReason);
    // Tab from the form list reaches the organisation name field.
    w.press(Qt::Key_Tab);
    // The fields in Enter order are name, address, nominal value, count, basis and capital. The
    // disabled per-cent field is skipped, and Enter in capital, the last field, adds the row.
    for (const QString& text : { QStringLiteral("АО Вега"), QStringLiteral("Тверь"), QStringLiteral("100"),
             QStringLiteral("20"), QStringLiteral("Устав"), QStringLiteral("1.000.000") }) {
        QWidget* field = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(field));
        typeText(field, text);
        w.press(Qt::Key_Return);
    }
    QCOMPARE(w.rows(), QStringList { QStringLiteral("1|АО Вега|Тверь|1000000|100*20|Устав") });
    // After the add, the focus returns to the form list and the panel fields are empty.
    QCOMPARE(QApplication::focusWidget(), form);
    QVERIFY(w.messageLog.shown.isEmpty());
    QCOMPARE(w.control<QLineEdit>(QStringLiteral("organisationNameField"))->text(), QString());
}

void TestTableFrame::addedRowTakesTheKeyboard_data()
{
    QTest::addColumn<Qt::Key>("key"); // pressed on "Добавить строку"
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Enter") << Qt::Key_Return;
}

void TestTableFrame::addedRowTakesTheKeyboard()
{
    // "Добавить строку" pressed from the keyboard: what is typed next goes into the new row's
    // first cell, not nowhere.
    QFETCH(Qt::Key, key);
    FrameTable w { TableKind::Obligations };
    for (int c = 1; c <= 5; ++c)
        QVERIFY(w.typeInto(c, 1, c == 4 ? QStringLiteral("100") : QStringLiteral("Кредит")));
    auto* add = w.control<QPushButton>(QStringLiteral("addRowButton"));
    add->setFocus(Qt::TabFocusReason);
    // The window clicks a button on Enter; here an auto-default button does the same.
    add->setAutoDefault(true);
    // Space or Enter on the focused button adds the row.
    w.press(key);
    QCOMPARE(w.frame->rowCount(), 2);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(focus));
    QVERIFY(w.grid()->isAncestorOf(focus));
    // Grid row 1 is the second data row, which cell() calls row 2.
    QCOMPARE(w.grid()->currentRow(), 1);
    QCOMPARE(w.grid()->currentColumn(), 1);
    typeText(focus, QStringLiteral("Заём"));
    QCOMPARE(w.frame->cell(1, 2), QStringLiteral("Заём"));
    QVERIFY(w.messageLog.shown.isEmpty());
}

// Creates the QApplication that the widgets, clipboard and focus checks need, then runs every
// slot.
QTEST_MAIN(TestTableFrame)
#include "tst_tableframe.moc"
